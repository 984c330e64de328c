#include "printresultsframe.h"
#include "ui_printresultsframe.h"

#include "exceptiondisplay.h"
#include "printersetupdialog.h"
#include "printing.h"
#include "printpreviewform.h"

#include <QResizeEvent>

TPrintResultsFrame::TPrintResultsFrame(QWidget *parent)
    : QWidget(parent), ui(new Ui::TPrintResultsFrame)
{
    ui->setupUi(this);
    connect(ui->BPrinter, &QPushButton::clicked, this, &TPrintResultsFrame::BPrinterClick);
    connect(ui->BPreview, &QPushButton::clicked, this, &TPrintResultsFrame::BPreviewClick);
    connect(ui->BPrint, &QPushButton::clicked, this, &TPrintResultsFrame::BPrintClick);
}

TPrintResultsFrame::~TPrintResultsFrame() = default;

void TPrintResultsFrame::SetEnabled(bool Value)
{
    ui->BPrinter->setEnabled(Value);
    ui->BPreview->setEnabled(Value);
    ui->BPrint->setEnabled(Value);
    setEnabled(Value);
}

void TPrintResultsFrame::ClearScript()
{
    Script.clear();
    SetEnabled(false);
}

void TPrintResultsFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons keep their distance to the right and bottom edges, wherever they were put.
    if (!event->oldSize().isValid())
        return;
    const QSize delta = event->size() - event->oldSize();
    for (QPushButton *button : {ui->BPrinter, ui->BPreview, ui->BPrint})
        button->move(button->pos() + QPoint(delta.width(), delta.height()));
}

void TPrintResultsFrame::BPrinterClick()
{
    RunPrinterSetupDialog(window());
}

TPrintPreviewWnd &TPrintResultsFrame::previewWindow()
{
    if (FPreviewWnd)
        return *FPreviewWnd;
    if (!FOwnPreviewWnd)
        FOwnPreviewWnd = std::make_unique<TPrintPreviewWnd>();
    return *FOwnPreviewWnd;
}

void TPrintResultsFrame::BPreviewClick()
{
    ShowingErrors([this] {
        if (PreviewDocument(Script, previewWindow()) == 1)
            PrintDocument(Script);
    });
}

void TPrintResultsFrame::BPrintClick()
{
    ShowingErrors([this] { PrintDocument(Script); });
}

template<typename Action>
void TPrintResultsFrame::ShowingErrors(Action action)
{
    // A failed print (a full disk, a printer gone) is shown as the application's exception display
    // would show it, but here: an exception must not unwind through the toolkit's event handling.
    try {
        action();
    } catch (const std::exception &error) {
        ShowException(error);
    }
}
