#include "baseform.h"

#include "lineeditaccessible.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QScreen>
#include <QWindow>

#include <utility>

TBaseForm::TBaseForm(QWidget *Owner)
    : QDialog(Owner)
{
    // Before the window makes its fields: Qt keeps the first accessible interface made for each.
    InstallLineEditAccessible();
}

void TBaseForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // A window that placed itself before its first show keeps its place.
        if (!FShownBefore && testAttribute(Qt::WA_Moved))
            FCentreOnShow = false;
        FShownBefore = true;
        if (FCentreOnShow && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            if (!testAttribute(Qt::WA_Resized))
                adjustSize();
            QScreen *screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QRect area = screen->availableGeometry();
                move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
            }
        }
    }
    QDialog::setVisible(visible);
    if (visible && windowHandle())
        connect(windowHandle(), &QWindow::windowStateChanged, this, &TBaseForm::WindowStateRequested,
                Qt::UniqueConnection);
}

void TBaseForm::RestoreFixedSize()
{
    setFixedSize(std::exchange(FFixedSize, QSize()));
}

void TBaseForm::WindowStateRequested(Qt::WindowState state)
{
    // Qt's own Wayland title bar offers "maximize" on every window, and Weston maximizes a window
    // whose smallest and largest sizes are the same; a window that then keeps its size is a protocol
    // error that ends the program. Such a window takes the maximized size, then asks to be restored.
    if (state != Qt::WindowMaximized || minimumSize() != maximumSize())
        return;
    FFixedSize = size();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool TBaseForm::event(QEvent *event)
{
    // A fixed-size window the desktop maximized asks to be restored, and takes its size again at once
    // where it kept it, or else with the first size the desktop gives it restored.
    if (event->type() == QEvent::WindowStateChange && FFixedSize.isValid() && (windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(this, [this] {
            setWindowState(windowState() & ~Qt::WindowMaximized);
            if (size() == FFixedSize)
                RestoreFixedSize();
        }, Qt::QueuedConnection);
    if (event->type() == QEvent::Resize && FFixedSize.isValid() && !(windowState() & Qt::WindowMaximized))
        RestoreFixedSize();
    // The start-up sets the application's font, after which Qt no longer takes a new desktop font
    // by itself; the windows pass it on when the desktop's theme changes.
    if (event->type() == QEvent::ThemeChange) {
        const QFont desktopFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (QApplication::font() != desktopFont)
            QApplication::setFont(desktopFont);
    }
    return QDialog::event(event);
}
