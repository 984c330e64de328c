#include "comboboxaccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

const char *const NamedProperty = "kalkNamedComboBox";

// An editable combo box as Qt's own combo box presents it (its text field and its list as
// children, the list shown by its actions), but named by its accessible name.
class TEditableComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit TEditableComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.expandable = true;
        s.expanded = Box()->view() && Box()->view()->isVisible();
        return s;
    }
    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(Children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return Box()->lineEdit() ? QAccessible::queryAccessibleInterface(Box()->lineEdit()) : nullptr;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            Box()->showPopup();
    }

private:
    QComboBox *Box() const { return static_cast<QComboBox *>(widget()); }
    QList<QWidget *> Children() const
    {
        QList<QWidget *> children;
        if (Box()->lineEdit())
            children << Box()->lineEdit();
        if (Box()->view())
            children << Box()->view();
        return children;
    }
};

QAccessibleInterface *EditableComboBoxAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !object)
        return nullptr;
    auto *box = static_cast<QComboBox *>(object);
    return box->property(NamedProperty).toBool() && box->isEditable() ? new TEditableComboBoxAccessible(box) : nullptr;
}

} // namespace

void NameEditableComboBox(QComboBox *box)
{
    // Qt keeps a factory once, and forgets them all with the application object.
    QAccessible::installFactory(EditableComboBoxAccessible);
    box->setProperty(NamedProperty, true);
    // Qt may have made the box's interface already (setting its name sends an event): the next
    // screen reader's question then gets the one above. Done before the window is shown, so no
    // screen reader holds the old one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
        made && !dynamic_cast<TEditableComboBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
