/*
 * Runs one unit conversion screen. Two dictionary frames pick the source and destination units,
 * the source field holds the value, and Calculate writes both texts back and has the report
 * written into the print frame's script. setup must come first: it stores the borrowed converter,
 * the default unit ids and the title, then calls InitConverter to fill the lists. A change of
 * value or unit goes through ClearResult, so an old result and its report are not left beside new
 * inputs. Enter in the source field is caught by the event filter and calculates as "OBLICZ" does.
 */
#include "unitsconverterframe.h"
#include "ui_printresultsframe.h"
#include "ui_unitsconverterframe.h"
#include "ui_unitsdictionaryframe.h"

#include "announcement.h"
#include "calcdocpreprocessor.h"
#include "conversioncalculation.h"
#include "editfield.h"
#include "fixedcolours.h"
#include "messageboxes.h"
#include "numbertext.h"
#include "printresultsframe.h"
#include "unitsdictionaryframe.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Unitsconverter;

namespace {

// Zero as FormatNumber writes it with a second argument of 0; both fields are reset to this text.
QString ZeroText()
{
    return FormatNumber(0, 0);
}

} // namespace

TUnitsConverterFrame::TUnitsConverterFrame(QWidget *parent)
    : QWidget(parent), ui(new Ui::TUnitsConverterFrame)
{
    ui->setupUi(this);

    SetFixedColour(ui->ESrcValue, QPalette::Text, FixedColours::Navy);
    // The result field takes the button background, which sets it apart from the editable source
    // field.
    SetRoleFrom(ui->EDstValue, QPalette::Base, QPalette::Button);
    SetFixedColour(ui->EDstValue, QPalette::Text, FixedColours::Maroon);
    for (QLineEdit *field : {ui->ESrcValue, ui->EDstValue})
        EditField::SelectWholeTextOnFocus(field);
    // Both lists show a unit; their names say which end of the conversion they choose.
    ui->SrcUnitFrame->controls()->CBUnits->setAccessibleName(QStringLiteral("Jednostka źródłowa"));
    ui->DstUnitFrame->controls()->CBUnits->setAccessibleName(QStringLiteral("Jednostka docelowa"));

    // Inside this frame the print buttons sit at the top of their strip.
    const Ui::TPrintResultsFrame *print = ui->PrintResultsFrame->controls();
    // Each button keeps its x and width; only its top becomes 0 and its height 26.
    for (QPushButton *button : {print->BPrinter, print->BPreview, print->BPrint})
        button->setGeometry(button->x(), 0, button->width(), 26);

    // The filter sees Enter before the line edit does, so the key can be taken for calculating.
    ui->ESrcValue->installEventFilter(this);
    // Texts the frame writes itself are set with the signal blocked (SetValueTexts), so this
    // follows the user's edits and those of whoever else sets the text.
    connect(ui->ESrcValue, &QLineEdit::textChanged, this, &TUnitsConverterFrame::ESrcValueChange);
    connect(ui->BRevert, &QPushButton::clicked, this, &TUnitsConverterFrame::BRevertClick);
    connect(ui->BCalculate, &QPushButton::clicked, this, &TUnitsConverterFrame::BCalculateClick);
    // The unit carried by the signal is ignored; the handlers read both selections again through
    // GetSelectedUnit.
    connect(ui->SrcUnitFrame, &TUnitsDictionaryFrame::unitSelected, this,
            [this] { SrcUnitSelected(ui->SrcUnitFrame); });
    connect(ui->DstUnitFrame, &TUnitsDictionaryFrame::unitSelected, this,
            [this] { DstUnitSelected(ui->DstUnitFrame); });
}

TUnitsConverterFrame::~TUnitsConverterFrame() = default;

void TUnitsConverterFrame::setup(TUnitsConverter *converter, const QString &defaultSrcSysId,
                                 const QString &defaultDstSysId, const QString &docTitle)
{
    Converter = converter;
    DefaultSrcSysId = defaultSrcSysId;
    DefaultDstSysId = defaultDstSysId;
    DocTitle = docTitle;
    // Runs last, so it sees all four values; a null converter leaves both lists empty.
    InitConverter();
}

void TUnitsConverterFrame::SetValueTexts(const QString &srcText, const QString &dstText)
{
    {
        // The blocker is scoped to the source write alone; nothing here is connected to the result
        // field's changes.
        const QSignalBlocker blocker(ui->ESrcValue);
        EditField::ShowText(ui->ESrcValue, srcText);
    }
    EditField::ShowText(ui->EDstValue, dstText);
}

void TUnitsConverterFrame::UpdateUnitsRelation()
{
    const TUnit *src = ui->SrcUnitFrame->GetSelectedUnit();
    const TUnit *dst = ui->DstUnitFrame->GetSelectedUnit();
    // With metres and kilometres selected this shows UnitsRelationText's "1 X = f Y" for the pair;
    // one missing unit leaves the label and its spoken name empty.
    ui->LUnitsRelation->setText(src && dst ? UnitsRelationText(*src, *dst) : QString());
    ui->LUnitsRelation->setAccessibleName(QStringLiteral("Przelicznik jednostek: ") + ui->LUnitsRelation->text());
}

void TUnitsConverterFrame::SrcUnitSelected(TUnitsDictionaryFrame *)
{
    ClearResult();
    UpdateUnitsRelation();
}

void TUnitsConverterFrame::DstUnitSelected(TUnitsDictionaryFrame *)
{
    ClearResult();
    UpdateUnitsRelation();
}

void TUnitsConverterFrame::Calculate()
{
    TUnit *src = ui->SrcUnitFrame->GetSelectedUnit();
    TUnit *dst = ui->DstUnitFrame->GetSelectedUnit();
    if (!Converter || !src || !dst) {
        // Happens only when the owner named a default unit that the table lacks.
        ErrorMsg(NoUnitMessage());
        (src ? ui->DstUnitFrame : ui->SrcUnitFrame)->controls()->CBUnits->setFocus();
        return;
    }
    // The command line converts through the same function.
    const TCalculation calculation = Unitsconverter::Calculate(*Converter, ui->ESrcValue->text(), src, dst);
    // Both texts are written back even when the value is refused, so the fields show what the
    // calculation returned.
    SetValueTexts(calculation.SrcText, calculation.DstText);
    if (!calculation.Accepted) {
        // A refused value leaves no report from an earlier run to print.
        ui->PrintResultsFrame->ClearScript();
        ErrorMsg(NonPositiveValueMessage());
        EditField::TakeFocus(ui->ESrcValue);
        return;
    }
    TPrintResultsFrame *print = ui->PrintResultsFrame;
    // The print buttons stay disabled while the document is being written into Script.
    print->SetEnabled(false);
    MakeConversionDocument(calculation.Conversion, DocTitle, print->Script);
    print->SetEnabled(true);
    UpdateUnitsRelation();
    // The focus stays where the user asked for the result; a screen reader user hears it there.
    AnnounceToScreenReader(this, QStringLiteral("Wynik: %1 %2").arg(calculation.DstText, dst->GetDisplayName()));
}

void TUnitsConverterFrame::InitConverter()
{
    TUnitsList *units = Converter ? Converter->Units.get() : nullptr;
    for (TUnitsDictionaryFrame *frame : {ui->SrcUnitFrame, ui->DstUnitFrame}) {
        frame->Units = units;
        frame->FillUnits();
    }
    // FindBySysId may find nothing; SelectUnit then changes nothing, the list keeps FillUnits'
    // empty choice, and Calculate reports NoUnitMessage.
    ui->SrcUnitFrame->SelectUnit(units ? units->FindBySysId(DefaultSrcSysId) : nullptr);
    ui->DstUnitFrame->SelectUnit(units ? units->FindBySysId(DefaultDstSysId) : nullptr);

    SetValueTexts(ZeroText(), ZeroText());
    ui->PrintResultsFrame->ClearScript();
    UpdateUnitsRelation();
}

bool TUnitsConverterFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true eats Enter, so the line edit never handles it; every other key and event
    // passes on.
    if (watched == ui->ESrcValue && event->type() == QEvent::KeyPress
        && ESrcValueKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TUnitsConverterFrame::BRevertClick()
{
    // A nonzero result is swapped with the source, e.g. source "1" and result "1000" become "1000"
    // and "1"; with no result both reset to zero, as the old source value would not fit the
    // swapped units.
    const long double d = ParseNumber(ui->EDstValue->text());
    if (d != 0)
        SetValueTexts(ui->EDstValue->text(), ui->ESrcValue->text());
    else
        SetValueTexts(ZeroText(), ZeroText());

    // Both units are read before either list changes, as the first SelectUnit alters the source
    // selection.
    TUnit *oldSrcUnit = ui->SrcUnitFrame->GetSelectedUnit();
    TUnit *oldDstUnit = ui->DstUnitFrame->GetSelectedUnit();
    ui->SrcUnitFrame->SelectUnit(oldDstUnit);
    ui->DstUnitFrame->SelectUnit(oldSrcUnit);
    // SelectUnit keeps the selection for a null unit; an empty list must stay empty after the swap.
    if (!oldDstUnit)
        ui->SrcUnitFrame->controls()->CBUnits->setCurrentIndex(-1);
    if (!oldSrcUnit)
        ui->DstUnitFrame->controls()->CBUnits->setCurrentIndex(-1);

    // Any report describes the old direction of the conversion.
    ui->PrintResultsFrame->ClearScript();
    UpdateUnitsRelation();
}

void TUnitsConverterFrame::BCalculateClick()
{
    Calculate();
}

void TUnitsConverterFrame::ESrcValueChange()
{
    // Any edit of the source text the frame did not write itself drops the result.
    ClearResult();
}

void TUnitsConverterFrame::ClearResult()
{
    EditField::ShowText(ui->EDstValue, ZeroText());
    ui->PrintResultsFrame->ClearScript();
}

// False lets the filter pass every other key to the line edit.
bool TUnitsConverterFrame::ESrcValueKeyDown(QKeyEvent *Key)
{
    // Both Enter keys, whatever Shift, Ctrl and Alt are doing.
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    Calculate();
    return true;
}
