#pragma once

#include "unitsconverter.h"

#include <QWidget>
#include <memory>

class QResizeEvent;

namespace Ui {
class TUnitsDictionaryFrame;
}

// A drop-down list of the units of one table; it reports only the choices the user makes.
class TUnitsDictionaryFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TUnitsDictionaryFrame(QWidget *parent = nullptr);
    ~TUnitsDictionaryFrame() override;

    // The unit of the selected entry; nullptr when nothing is selected.
    virtual Unitsconverter::TUnit *GetSelectedUnit() const;
    // Selects the first entry holding Unit, without notifying; an unknown or null unit changes nothing.
    virtual void SelectUnit(Unitsconverter::TUnit *Unit);
    // Lists Units in table order under their display names, with nothing selected.
    virtual void FillUnits();

    Unitsconverter::TUnitsList *Units = nullptr; // borrowed

    // The frame's controls, for its owner's layout and for tests.
    Ui::TUnitsDictionaryFrame *controls() const { return ui.get(); }

signals:
    // The user picked Unit from the list; choices made by the program are not reported.
    void unitSelected(Unitsconverter::TUnit *Unit);

protected:
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    void CBUnitsSelect(int Index);

private:
    std::unique_ptr<Ui::TUnitsDictionaryFrame> ui;
};
