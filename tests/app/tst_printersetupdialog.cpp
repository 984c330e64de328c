/*
 * Checks that the printer setup dialog shows Polish captions once Qt's translation is installed,
 * and that its accept button reads "OK" both when run and after a language change. The first slot
 * runs the dialog modally, so it arms a zero-delay timer beforehand. The timer fires inside the
 * dialog's own event loop, reads the captions and button texts from the active modal widget, then
 * rejects it so RunPrinterSetupDialog returns. initTestCase installs the translation before both
 * slots.
 */
#include "printersetupdialog.h"

#include "currentprinter.h"
#include "qttranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Every caption a user reads in the dialog: its labels, buttons and group titles.
QStringList Captions(const QWidget &dialog)
{
    QStringList captions;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
        captions << group->title();
    return captions;
}

// Empty when the dialog has no button box or that box has no Ok button, so the comparisons fail on
// an empty string instead of dereferencing null.
QString AcceptButtonText(const QWidget &dialog)
{
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    return buttons && buttons->button(QDialogButtonBox::Ok) ? buttons->button(QDialogButtonBox::Ok)->text() : QString();
}

} // namespace

class TestPrinterSetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program starts: Qt's own texts in Polish.
        QVERIFY(InstallQtTranslation());
    }

    void shownDialogIsPolishAndItsAcceptButtonReadsOk()
    {
        QStringList captions;
        QString accept;
        QString cancel;
        // The timer fires only once the modal loop is running, so the active modal widget is the
        // dialog. If it is not a TPrinterSetupDialog, the captured texts stay empty and the
        // comparisons below fail.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TPrinterSetupDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            captions = Captions(*dialog);
            accept = AcceptButtonText(*dialog);
            cancel = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text();
            dialog->reject();
        });
        // A shown owner gives the dialog a visible parent window, as in the program.
        QWidget owner;
        owner.show();
        QCOMPARE(RunPrinterSetupDialog(&owner), int(QDialog::Rejected));
        QCOMPARE(accept, QStringLiteral("OK"));
        QCOMPARE(cancel, QStringLiteral("Anuluj"));
        // None of these English captions may remain, and "Drukarka" must appear; on failure every
        // caption is listed, joined with '|'.
        for (const char *english : {"Printer", "&Name:", "P&roperties", "Location:", "Type:", "&Options >>", "&Print",
                                    "Cancel"})
            QVERIFY2(!captions.contains(QLatin1String(english)), english);
        QVERIFY2(captions.contains(QStringLiteral("Drukarka")), qPrintable(captions.join(u'|')));
    }

    // Qt names the buttons of a box again when the language changes; the accept button keeps "OK".
    void acceptButtonKeepsOkThroughLanguageChange()
    {
        TPrinterSetupDialog dialog(&Printer(), nullptr);
        QEvent change(QEvent::LanguageChange);
        // The event is sent directly before the dialog is shown; the button text is read again
        // after exposure, when the window is on screen.
        QApplication::sendEvent(&dialog, &change);
        QCOMPARE(AcceptButtonText(dialog), QStringLiteral("OK"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(AcceptButtonText(dialog), QStringLiteral("OK"));
    }
};

QTEST_MAIN(TestPrinterSetupDialog)
#include "tst_printersetupdialog.moc"
