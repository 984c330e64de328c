#include "calculatorapplication.h"

#include "appcommons.h"
#include "calculatorwindows.h"
#include "currentprinter.h"
#include "exceptiondisplay.h"
#include "fontconfigwarmup.h"
#include "libraryloader.h"
#include "qttranslation.h"
#include "tclv290zelvano25_vu.h"
#include "windowlibrary.h"
#include "windowsystem.h"

#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <exception>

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

    // The font configuration is read beside the making of the application object, not after it.
    const TFontConfigWarmUp fontConfig;
    TCalculatorApplication application(argc, argv);
    windowSystem.reset(); // the platform has started
    InstallQtTranslation();
    try {
        // The title captions the main window and every message box.
        MyApp()->Title();
        QGuiApplication::setDesktopFileName(QStringLiteral(KALK_APP_ID));

        if (!LoadLibraries())
            return 0;
        InstallCurrentPrinter();

        TCalculatorWindows windows;
        TCLV290ZELVANO25_VU &mainWnd = windows.mainWindow();
        QObject::connect(&mainWnd, &QDialog::finished, &application, &QCoreApplication::quit);
        mainWnd.show();
        // The icon and the other windows follow right after the main window is on screen, before any
        // input: decoding the icon and building the windows need not delay the first picture. A
        // window that cannot be made ends the program as a failed start-up does, not as a failed
        // event handler, after which the program would go on without it.
        std::exception_ptr notMade;
        QTimer::singleShot(0, &mainWnd, [&windows, &notMade] {
            QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
            try {
                windows.createSharedWindows();
            } catch (...) {
                notMade = std::current_exception();
                // Nothing is left to use while the loop winds down.
                windows.mainWindow().hide();
                QCoreApplication::exit();
            }
        });
        application.exec();
        if (notMade)
            std::rethrow_exception(notMade);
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
