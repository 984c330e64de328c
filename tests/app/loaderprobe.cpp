// The real window program, watched from inside: every message box and the main window are written
// to stdout and closed, so that a test can run the start-up from folders it lays out.
#include "calculatorapplication.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

void Report(const char *what, const QString &text)
{
    std::printf("%s: %s\n", what, text.toUtf8().constData());
    std::fflush(stdout);
}

void WatchWindows()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            Report("message", box->text());
            box->accept();
            return;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == QLatin1String("CLV290ZELVANO25_VU")) {
                Report("window", window->windowTitle());
                window->close();
            }
        }
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchWindows)

#if defined(KALK_FAILING_PREVIEW_WINDOW)
#include "previewglyphs.h"

#include <new>

// Built so that the preview window cannot be made: this stands in for the window library's own
// glyphs (the executable's definition comes first for the dynamic linker), and only the preview
// draws them while it is made.
QIcon PreviewGlyph(TPreviewGlyph, const QColor &, const QColor &)
{
    throw std::bad_alloc();
}
#endif

int main(int argc, char **argv)
{
#if defined(KALK_DAMAGED_VOLUME_TABLE)
    // Built with a damaged volume table: the program's own tables go, the damaged one stays in their place.
    Q_CLEANUP_RESOURCE(kalk_units);
#endif
    return RunApplication(argc, argv);
}
