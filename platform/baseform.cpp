#include "baseform.h"

#include "lineeditaccessible.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QScreen>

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
}

bool TBaseForm::event(QEvent *event)
{
    // The start-up sets the application's font, after which Qt no longer takes a new desktop font
    // by itself; the windows pass it on when the desktop's theme changes.
    if (event->type() == QEvent::ThemeChange) {
        const QFont desktopFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (QApplication::font() != desktopFont)
            QApplication::setFont(desktopFont);
    }
    return QDialog::event(event);
}
