/*
 * Registers an accessibility factory that gives each QLineEdit an interface with text and
 * editable-text support. Reads come from the line edit's text. A non-Normal echo mode masks the
 * value and hides the text. Writes replace the whole text through setText, and a value set from
 * outside must pass the validator first. Attributes report one empty run over the whole text.
 * Character rectangles are worked out from the cursor rectangle plus font advances.
 */
#include "lineeditaccessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QValidator>

namespace {

// Qt's own line edit interface in behaviour, with one attribute run over the whole text.
class TLineEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface
{
public:
    explicit TLineEditAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(QString)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // Hands out the text and editable-text facets of this same object; any other type goes to the
    // widget base.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // NoEcho reports no value. Password modes report one '*' per character, e.g. "abc" gives
        // "***". An empty result falls back to the widget default.
        if (t == QAccessible::Value && Edit()->echoMode() != QLineEdit::NoEcho) {
            const QString shown = Readable() ? Edit()->text() : QString(Edit()->text().size(), u'*');
            if (!shown.isEmpty())
                return shown;
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString accepted = text;
        int position = 0;
        // validate may change accepted; the text is set only when the result is Acceptable, and
        // Intermediate or Invalid input is dropped. Without a validator the text is taken as it
        // is.
        if (Edit()->validator() && Edit()->validator()->validate(accepted, position) != QValidator::Acceptable)
            return;
        Edit()->setText(accepted);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        // Set for every echo mode except Normal, including NoEcho.
        state.passwordEdit = !Readable();
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection; any other index, or no selection, yields 0..0.
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = Edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Converts the end offset into the length setSelection takes, e.g. 2..5 gives start 2,
        // length 3.
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // Hidden text yields an empty string; mid clips offsets that run past the text.
        if (startOffset > endOffset || !Readable())
            return QString();
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override
    {
        if (!Readable())
            return Hidden(startOffset, endOffset);
        // -2 is replaced by the cursor offset before the base class's boundary search runs.
        return QAccessibleTextInterface::textBeforeOffset(AtCursor(offset), boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override
    {
        if (!Readable())
            return Hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(AtCursor(offset), boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        if (!Readable())
            return Hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(AtCursor(offset), boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return int(Edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // Empty for an offset outside the text or for hidden text, which then gets an empty
        // rectangle.
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return QRect();
        // On one line the distance between two offsets is the width of the text between them.
        const QFontMetrics metrics = Edit()->fontMetrics();
        const QString shown = Edit()->displayText();
        const int cursor = Edit()->cursorPosition();
        const QRect cursorRect = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int cursorX = cursorRect.center().x();
        // Measured from the cursor's centre using displayText, so masked characters count at their
        // shown width. E.g. cursor 3, offset 5: cursorX plus the width of shown characters 3 and
        // 4.
        const int x = offset >= cursor ? cursorX + metrics.horizontalAdvance(shown.mid(cursor, offset - cursor))
                                       : cursorX - metrics.horizontalAdvance(shown.mid(offset, cursor - offset));
        const QRect local(x, cursorRect.top(), metrics.horizontalAdvance(character), cursorRect.height());
        // Accessibility clients expect screen coordinates.
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The global point is mapped into the widget and then to the nearest cursor position.
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Moving to the end and then to the start makes the edit scroll over the range and leaves
        // the cursor at its start.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // A line edit has one look for all its text: one run from its start to its end.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        // An empty attribute string for that single run.
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        // Edits rebuild the full text and set it whole; e.g. "12345" with offsets 1..3 becomes
        // "145".
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        Edit()->setText(Edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // widget() is the QLineEdit passed to the constructor, so the cast holds.
    QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }
    // A password field's text is never handed out.
    bool Readable() const { return Edit()->echoMode() == QLineEdit::Normal; }
    // -2 stands for the cursor's offset.
    int AtCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // Offsets of -1 and an empty string report that no text is available.
    static QString Hidden(int *startOffset, int *endOffset)
    {
        *startOffset = *endOffset = -1;
        return QString();
    }
};

// Returns nullptr for every other class, so Qt's own interfaces serve them.
QAccessibleInterface *LineEditAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLineEdit") && object && object->isWidgetType())
        return new TLineEditAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

void InstallLineEditAccessible()
{
    // Qt keeps a factory once, and forgets them all with the application object.
    QAccessible::installFactory(LineEditAccessible);
}
