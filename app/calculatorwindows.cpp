#include "calculatorwindows.h"

#include "aboutwnd.h"
#include "licencewnd.h"
#include "printpreviewform.h"
#include "tclv290zelvano25_vu.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QScopeGuard>

TCalculatorWindows::TCalculatorWindows()
{
    // A line edit lays out its empty text once in the application's font before it takes its own.
    // Every text of the main window is in the design's Arial 8, so with that as the application's
    // font while the window is made, the start-up loads one font instead of two. The desktop's font
    // is the application's again before anything is shown, also the error box of a window that
    // could not be made (see TBaseForm::event for later changes of the desktop's font).
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    const auto desktopFont =
        qScopeGuard([] { QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)); });
    FMainWnd = std::make_unique<TCLV290ZELVANO25_VU>();
}

TCalculatorWindows::~TCalculatorWindows() = default;

void TCalculatorWindows::createSharedWindows()
{
    if (FAboutWnd)
        return;
    FLicenceWnd = std::make_unique<TLicenceWnd>();
    FAboutWnd = std::make_unique<TAboutWnd>();
    FPrintPreviewWnd = std::make_unique<TPrintPreviewWnd>();
    FAboutWnd->setLicenceWindow(FLicenceWnd.get());
    FMainWnd->setSharedWindows(FAboutWnd.get(), FPrintPreviewWnd.get());
}

TAboutWnd &TCalculatorWindows::aboutWindow()
{
    createSharedWindows();
    return *FAboutWnd;
}

TLicenceWnd &TCalculatorWindows::licenceWindow()
{
    createSharedWindows();
    return *FLicenceWnd;
}
