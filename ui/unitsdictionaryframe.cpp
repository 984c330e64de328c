#include "unitsdictionaryframe.h"
#include "ui_unitsdictionaryframe.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QResizeEvent>

using Unitsconverter::TUnit;

namespace {

// The list as a screen reader meets it: named after its role when it has an accessible name (Qt
// names a combo box on Linux by its current entry), with the chosen unit as its value and as its
// text. Qt 6.4 gives a combo box no selection interface, through which Orca would read the chosen
// entry; Orca reads a closed list's text instead, and speaks the new unit when the text changes
// (UnitChosen) while the whole of it is selected.
class TUnitsListAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TUnitsListAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Name && Box()->accessibleName().isEmpty()))
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return Box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && Box()->view() ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == Box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction())
            Box()->showPopup();
    }

    // QAccessibleTextInterface: the chosen unit's name, read-only and selected as a whole.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return startOffset > endOffset ? QString() : Box()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Box()->currentText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QComboBox *Box() const { return static_cast<QComboBox *>(widget()); }
};

// Tells screen readers the new unit as text inserted into the list; Qt's own value event reaches
// Orca as a name change, which it ignores for a combo box. The old text's removal is not sent:
// Orca would announce it as a deleted selection.
void UnitChosen(QComboBox *box)
{
    if (!QAccessible::isActive() || box->currentText().isEmpty())
        return;
    QAccessibleTextInsertEvent event(box, 0, box->currentText());
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface *UnitsListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object && object->parent()
        && object->parent()->inherits("TUnitsDictionaryFrame"))
        return new TUnitsListAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

TUnitsDictionaryFrame::TUnitsDictionaryFrame(QWidget *parent)
    : QWidget(parent), ui(new Ui::TUnitsDictionaryFrame)
{
    // Qt keeps a factory once, and forgets them all with the application object.
    QAccessible::installFactory(UnitsListAccessible);
    ui->setupUi(this);
    // activated is emitted only for the user's choices, never for setCurrentIndex.
    connect(ui->CBUnits, &QComboBox::activated, this, &TUnitsDictionaryFrame::CBUnitsSelect);
    connect(ui->CBUnits, &QComboBox::currentIndexChanged, this, [this] { UnitChosen(ui->CBUnits); });
}

TUnitsDictionaryFrame::~TUnitsDictionaryFrame() = default;

TUnit *TUnitsDictionaryFrame::GetSelectedUnit() const
{
    const int index = ui->CBUnits->currentIndex();
    if (index < 0)
        return nullptr;
    return static_cast<TUnit *>(ui->CBUnits->itemData(index).value<void *>());
}

void TUnitsDictionaryFrame::SelectUnit(TUnit *Unit)
{
    if (!Unit)
        return;
    for (int i = 0; i < ui->CBUnits->count(); ++i) {
        if (ui->CBUnits->itemData(i).value<void *>() == Unit) {
            ui->CBUnits->setCurrentIndex(i);
            return;
        }
    }
}

void TUnitsDictionaryFrame::FillUnits()
{
    ui->CBUnits->clear();
    if (Units) {
        for (TUnit *unit : *Units)
            ui->CBUnits->addItem(unit->GetDisplayName(), QVariant::fromValue(static_cast<void *>(unit)));
    }
    // A combo box selects its first entry by itself; the list starts with no choice made.
    ui->CBUnits->setCurrentIndex(-1);
}

void TUnitsDictionaryFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list is docked to the top: it follows the frame's width.
    ui->CBUnits->setGeometry(0, 0, event->size().width(), ui->CBUnits->height());
}

void TUnitsDictionaryFrame::CBUnitsSelect(int)
{
    emit unitSelected(GetSelectedUnit());
}
