#pragma once

#include "unitsconverter.h"

#include <QString>
#include <QWidget>
#include <memory>

class QKeyEvent;
class TUnitsDictionaryFrame;

namespace Ui {
class TUnitsConverterFrame;
}

// Where the user converts: source value and unit, destination value and unit, the relation of the
// two units, "Zamień", "OBLICZ" and the print buttons of the result. It knows nothing of volume:
// the owner hands it a converter, the default units and the document title.
class TUnitsConverterFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TUnitsConverterFrame(QWidget *parent = nullptr);
    ~TUnitsConverterFrame() override;

    // Takes the converter (borrowed), the units to select and the report's title, then InitConverter.
    void setup(Unitsconverter::TUnitsConverter *converter, const QString &defaultSrcSysId,
               const QString &defaultDstSysId, const QString &docTitle);

    // "1 X = f Y" for the selected units; empty while a list has no unit selected.
    virtual void UpdateUnitsRelation();
    virtual void SrcUnitSelected(TUnitsDictionaryFrame *Sender);
    virtual void DstUnitSelected(TUnitsDictionaryFrame *Sender);
    // Converts the typed value and has the report written into the print buttons frame.
    virtual void Calculate();
    // Fills both lists from Converter, selects the default units and resets both values.
    virtual void InitConverter();

    // The frame's controls, for its owner's layout and for tests.
    Ui::TUnitsConverterFrame *controls() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void BRevertClick();
    void BCalculateClick();
    void ESrcValueChange();

protected:
    // True when the key was Enter and has been handled.
    bool ESrcValueKeyDown(QKeyEvent *Key);

private:
    // Writes both value fields; the source's change handler is not run for a text set here.
    void SetValueTexts(const QString &srcText, const QString &dstText);
    // A result that no longer belongs to the value and units shown: zero, and no report to print.
    void ClearResult();

    std::unique_ptr<Ui::TUnitsConverterFrame> ui;
    Unitsconverter::TUnitsConverter *Converter = nullptr; // borrowed
    QString DocTitle;
    QString DefaultSrcSysId;
    QString DefaultDstSysId;
};
