#pragma once

#include <QPrintDialog>

class QEvent;
class QShowEvent;

// The printer setup dialog: Qt's print dialog used only to choose the printer and its paper for
// later printing. Its accept button reads "OK", never "Print": pressing it prints nothing. The
// choice made is copied into the printer it was given.
class TPrinterSetupDialog : public QPrintDialog
{
    Q_OBJECT

public:
    TPrinterSetupDialog(QPrinter *printer, QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void NameAcceptButton();
};

// Runs the printer setup dialog on the current printer, owned by parent; returns its exec() result.
int RunPrinterSetupDialog(QWidget *parent);
