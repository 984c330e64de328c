#include "application.h"

#include "aboutwnd.h"
#include "appcommons.h"
#include "currentprinter.h"
#include "exceptiondisplay.h"
#include "libraryloader.h"
#include "licencewnd.h"
#include "printpreviewwnd.h"
#include "tclv290zelvano25_vu.h"
#include "windowlibrary.h"
#include "windowsystem.h"

#include <QDir>
#include <QIcon>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The shared windows exist only while the program runs them.
struct TSharedWindows
{
    ~TSharedWindows()
    {
        AboutWnd = nullptr;
        LicenceWnd = nullptr;
        PrintPreviewWnd = nullptr;
    }
};

} // namespace

bool TCalculatorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return false;
}

int RunApplication(int argc, char **argv)
{
    // Qt would abort where no window can be opened; the user gets one line instead.
    auto windowSystem = std::make_unique<TWindowSystemCheck>();
    if (!windowSystem->Problem().isEmpty()) {
        std::fprintf(stderr, "%s\n", windowSystem->Problem().toUtf8().constData());
        return 1;
    }

    // Without the program's folder Qt takes the current directory for it and looks for plugins
    // there; the start-up only shows why it stops, from a folder nobody can plant code in.
    if (MyApp()->GetDirectory().isEmpty())
        QDir::setCurrent(QDir::rootPath());

    TCalculatorApplication application(argc, argv);
    windowSystem.reset(); // Qt holds its own connection now
    try {
        // The title captions the main window and every message box.
        MyApp()->Title();
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
        QGuiApplication::setDesktopFileName(QStringLiteral("kalkulator-objetosci"));

        if (!LoadLibraries())
            return 0;
        InstallCurrentPrinter();

        TSharedWindows shared;
        // The main window first: its converter loads the unit table and raises on a bad one.
        auto mainWnd = std::make_unique<TCLV290ZELVANO25_VU>();
        auto aboutWnd = std::make_unique<TAboutWnd>();
        AboutWnd = aboutWnd.get();
        auto licenceWnd = std::make_unique<TLicenceWnd>();
        LicenceWnd = licenceWnd.get();
        auto previewWnd = std::make_unique<TPrintPreviewWnd>();
        PrintPreviewWnd = previewWnd.get();

        QObject::connect(mainWnd.get(), &QDialog::finished, &application, &QCoreApplication::quit);
        mainWnd->show();
        application.exec();
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}

extern "C" int KalkRunApplication(int argc, char **argv)
{
    return RunApplication(argc, argv);
}
