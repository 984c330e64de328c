#include "unitsdictionaryframe.h"
#include "ui_unitsdictionaryframe.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QResizeEvent>

using Unitsconverter::TUnit;

namespace {

// The list as a screen reader meets it: named after its role when it has an accessible name (Qt
// names a combo box on Linux by its current entry), with the chosen unit as its value.
class TUnitsListAccessible : public QAccessibleWidget
{
public:
    explicit TUnitsListAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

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

private:
    QComboBox *Box() const { return static_cast<QComboBox *>(widget()); }
};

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
}

TUnitsDictionaryFrame::~TUnitsDictionaryFrame()
{
    delete ui;
}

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
