#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QWidget>

// What does not fit in window: a visible control outside its parent, or a text wider than the room
// its control gives it. Empty when everything fits.
inline QStringList ClippedTexts(QWidget *window)
{
    QStringList clipped;
    const auto fits = [&clipped](QWidget *widget, const QString &text, int room) {
        const int needed = widget->fontMetrics().horizontalAdvance(text);
        if (needed > room) {
            clipped << QStringLiteral("%1/%2: \"%3\" needs %4 px, has %5")
                           .arg(widget->window()->objectName(), widget->objectName(), text)
                           .arg(needed)
                           .arg(room);
        }
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        if (!widget->parentWidget()->rect().contains(widget->geometry())
            && !widget->parentWidget()->inherits("QScrollArea") && widget->parentWidget()->objectName() != QLatin1String("qt_scrollarea_viewport"))
            clipped << widget->objectName() + QStringLiteral(" leaves its parent");
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->wordWrap())
            fits(label, label->text(), label->contentsRect().width());
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            fits(button, button->text(), button->width() - 8);
        else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable())
            fits(combo, combo->currentText(), combo->width() - 28);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // Inside its frame a line edit keeps 2 px each side and the margins a style may add.
            const QMargins margins = edit->textMargins();
            const int frame =
                edit->hasFrame() ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
            fits(edit, edit->text(), edit->width() - frame - 4 - margins.left() - margins.right());
        }
    }
    return clipped;
}
