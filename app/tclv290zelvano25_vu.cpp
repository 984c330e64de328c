/*
 * Builds the main window from its designer form, fixes its size and the converter frame's layout,
 * and gives the frame its converter whenever the program shows the window. The about and preview
 * windows arrive later through setSharedWindows; until then "?..." does nothing. Enter clicks the
 * focused button, and Escape is swallowed.
 */
#include "tclv290zelvano25_vu.h"
#include "ui_printresultsframe.h"
#include "ui_tclv290zelvano25_vu.h"
#include "ui_unitsconverterframe.h"

#include "aboutwnd.h"
#include "appcommons.h"
#include "goonlineframe.h"
#include "printresultsframe.h"
#include "unitsconverterframe.h"
#include "unitsdictionaryframe.h"
#include "volumecalculator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The number of this calculator in the family served by the web version.
constexpr quint8 VolumeCalcType = 24;

} // namespace

TCLV290ZELVANO25_VU::TCLV290ZELVANO25_VU(QWidget *Owner)
    : TBaseForm(Owner), ui(std::make_unique<Ui::TCLV290ZELVANO25_VU>())
{
    ui->setupUi(this);

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The placements in PlaceFrameComponents are absolute positions inside this fixed 423 by 340
    // area.
    setFixedSize(423, 340);
    // Called after setupUi, so these positions replace the designer's.
    PlaceFrameComponents();
    // Enter clicks the focused button only (keyPressEvent): no button is the window's default.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    connect(ui->BHelp, &QPushButton::clicked, this, &TCLV290ZELVANO25_VU::BHelpClick);
    connect(ui->BClose, &QPushButton::clicked, this, &TCLV290ZELVANO25_VU::BCloseClick);

    setWindowTitle(MyApp()->Title());
    // Tells the go-online frame which calculator of the family this window is.
    ui->GoOnlineFrame->CalcType = VolumeCalcType;
}

TCLV290ZELVANO25_VU::~TCLV290ZELVANO25_VU() = default;

void TCLV290ZELVANO25_VU::setSharedWindows(TAboutWnd *about, TPrintPreviewWnd *preview)
{
    FAboutWnd = about;
    // The preview window is passed on to the print frame inside the converter frame; both windows
    // are borrowed, not owned.
    ui->UnitsConverterFrame->controls()->PrintResultsFrame->setPreviewWindow(preview);
}

void TCLV290ZELVANO25_VU::PlaceFrameComponents()
{
    Ui::TUnitsConverterFrame *frame = ui->UnitsConverterFrame->controls();
    frame->LUnitsRelation->setGeometry(0, 133, 405, 17);
    frame->LUnitsRelation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frame->SrcUnitFrame->setGeometry(119, 26, 286, 28);
    frame->DstUnitFrame->setGeometry(119, 90, 286, 28);
    frame->BRevert->move(219, 165);
    frame->BCalculate->move(315, 165);
    frame->PrintResultsFrame->setGeometry(85, 208, 320, 35);
    const Ui::TPrintResultsFrame *print = frame->PrintResultsFrame->controls();
    // Each print button keeps its x and width; only y becomes 8 and height 26.
    for (QPushButton *button : {print->BPrinter, print->BPreview, print->BPrint})
        button->setGeometry(button->x(), 8, button->width(), 26);
}

void TCLV290ZELVANO25_VU::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Restoring the minimised window is no new showing: the user's conversion stays.
    if (!event->spontaneous())
        FormShow();
}

void TCLV290ZELVANO25_VU::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // The main window closes only on purpose: "Zamknij" or the title bar.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focus that is not an enabled button does nothing, yet the key is still accepted, so it
        // never reaches the base form.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    default:
        TBaseForm::keyPressEvent(event);
    }
}

void TCLV290ZELVANO25_VU::FormShow()
{
    // Runs on every non-spontaneous show and sets the frame back to the default units with the
    // window's own converter.
    ui->UnitsConverterFrame->setup(&Converter, VolumeCalculator::DefaultSrcSysId(),
                                   VolumeCalculator::DefaultDstSysId(), VolumeCalculator::DocTitle());
}

void TCLV290ZELVANO25_VU::BHelpClick()
{
    // FAboutWnd stays null until setSharedWindows has run; exec shows the about window modally.
    if (FAboutWnd)
        FAboutWnd->exec();
}

void TCLV290ZELVANO25_VU::BCloseClick()
{
    close();
}
