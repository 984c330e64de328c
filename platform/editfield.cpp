#include "editfield.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Selects before the edit sees its focus: Qt's own line edit then keeps the selection for every
// reason but the mouse (it selects all itself only for Tab and shortcuts).
class TSelectOnFocus : public QObject
{
public:
    explicit TSelectOnFocus(QLineEdit *edit) : QObject(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A closed context menu gives the focus back to the text as the user left it.
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
                static_cast<QLineEdit *>(watched)->selectAll();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace EditField {

void SelectWholeTextOnFocus(QLineEdit *edit)
{
    new TSelectOnFocus(edit);
}

void TakeFocus(QLineEdit *edit)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void ShowText(QLineEdit *edit, const QString &text)
{
    if (edit->text() == text)
        return;
    edit->setText(text);
    // Qt leaves the cursor after the text, which scrolls a long number's first digits out of sight.
    edit->setCursorPosition(0);
}

} // namespace EditField
