#include "calculatorwindows.h"

#include "aboutwnd.h"
#include "licencewnd.h"
#include "printpreviewform.h"
#include "tclv290zelvano25_vu.h"

TCalculatorWindows::TCalculatorWindows() : FMainWnd(std::make_unique<TCLV290ZELVANO25_VU>()) {}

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

TPrintPreviewWnd &TCalculatorWindows::previewWindow()
{
    createSharedWindows();
    return *FPrintPreviewWnd;
}
