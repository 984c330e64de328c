#include "printersetupdialog.h"

#include "currentprinter.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
{
    setOptions(QAbstractPrintDialog::PrintShowPageSize);
    NameAcceptButton();
}

void TPrinterSetupDialog::changeEvent(QEvent *event)
{
    QPrintDialog::changeEvent(event);
    // A change of language has the button box name its buttons again.
    if (event->type() == QEvent::LanguageChange)
        NameAcceptButton();
}

void TPrinterSetupDialog::showEvent(QShowEvent *event)
{
    QPrintDialog::showEvent(event);
    NameAcceptButton();
}

void TPrinterSetupDialog::NameAcceptButton()
{
    // Qt's dialog has one button box, its accept button the box's OK button renamed "Print".
    const auto *buttons = findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (QPushButton *accept = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
        accept->setText(QStringLiteral("OK"));
}

int RunPrinterSetupDialog(QWidget *parent)
{
    TPrinterSetupDialog dialog(&Printer(), parent);
    return dialog.exec();
}
