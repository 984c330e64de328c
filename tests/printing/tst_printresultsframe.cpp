/*
 * Tests the strip of three print buttons (printer setup, preview, print) that a results frame
 * offers. It checks the designed texts, geometry and tab order, enabling and clearing, how the
 * buttons follow the frame's right and bottom edges, and what each button sends to the printer.
 * Before each test, a PDF file-name provider is installed so that every print job lands in a
 * temporary folder and is counted. One preview window and the PDF printer are set up once for the
 * whole case, and each test builds its own frame inside a window. Modal dialogs are driven by
 * zero-delay timers queued before the click that opens them.
 */
#include "printingfixture.h"

#include "printing.h"
#include "printpreviewform.h"
#include "printresultsframe.h"
#include "ui_printresultsframe.h"
#include "ui_printpreviewform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestPrintResultsFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsEmptyWithButtonsDisabledWhereDesigned();
    void setEnabledSwitchesAllThreeButtons();
    void clearScriptEmptiesListAndDisablesButtons();
    void buttonsFollowRightAndBottomEdges();
    void previewClosedWithoutPrintPrintsNothing();
    void previewPrintPrintsSameDocumentOnce();
    void printButtonPrintsAtOnceWithoutDialog();
    void printerButtonRunsSetupOwnedByWindow();

private:
    // Counts the print jobs: each one asks for its PDF file once.
    void CountJobs()
    {
        // The provider runs once per job, and the file name comes from the count so far. With
        // FJobs empty, the first job gets job1.pdf, the second job2.pdf. Storing the active modal
        // widget lets a test tell whether a dialog was open when the job started.
        SetPdfFileNameProvider([this](const QString &) {
            FJobs.append(FFolder.filePath(QStringLiteral("job%1.pdf").arg(FJobs.size() + 1)));
            FModalWhenAsked = QApplication::activeModalWidget();
            return FJobs.constLast();
        });
    }
    // The frame holding the conversion document, buttons enabled, inside a window.
    TPrintResultsFrame *ReadyFrame(QWidget &window)
    {
        auto *frame = new TPrintResultsFrame(&window);
        frame->setPreviewWindow(FPreview.get());
        // The buttons are switched on only after the script is in place, so every test using this
        // frame starts with enabled buttons and a document to print.
        frame->SetEnabled(false);
        frame->Script = FixtureScript("conversion.xml");
        frame->SetEnabled(true);
        window.show();
        return frame;
    }

    // Receives the job PDFs. QTemporaryDir removes the folder when the test object is destroyed.
    QTemporaryDir FFolder;
    // Created once in initTestCase and lent to each frame through setPreviewWindow, so the frames
    // never own it.
    std::unique_ptr<TPrintPreviewWnd> FPreview;
    QStringList FJobs;
    // Stays null unless a modal widget was active at the moment a job asked for its file name.
    QWidget *FModalWhenAsked = nullptr;
};

void TestPrintResultsFrame::initTestCase()
{
    QVERIFY(FFolder.isValid());
    LoadPrintingModules();
    // The preview window is created after the printing modules are loaded and outlives every test
    // in the case.
    FPreview = std::make_unique<TPrintPreviewWnd>();
    UsePdfPrinter();
}

void TestPrintResultsFrame::init()
{
    // init runs before each test, so the job count and its file numbering restart at job1.pdf for
    // every test.
    FJobs.clear();
    FModalWhenAsked = nullptr;
    CountJobs();
}

void TestPrintResultsFrame::startsEmptyWithButtonsDisabledWhereDesigned()
{
    TPrintResultsFrame frame;
    QVERIFY(frame.Script.isEmpty());
    // The buttons sit one pixel above the frame's top edge and are 24 high in a 23-high frame.
    // Their lefts step by 96 (38, 134, 230), so each 90-wide button leaves a 6-pixel gap, and the
    // last one ends at 320, the frame's width.
    QCOMPARE(frame.size(), QSize(320, 23));
    const Ui::TPrintResultsFrame *buttons = frame.controls();
    const struct { QPushButton *button; const char *text; int left; } designed[] = {
        {buttons->BPrinter, "Drukarka...", 38}, {buttons->BPreview, "Podgląd...", 134}, {buttons->BPrint, "Drukuj...", 230}};
    for (const auto &d : designed) {
        QCOMPARE(d.button->text(), QString::fromUtf8(d.text));
        QCOMPARE(d.button->geometry(), QRect(d.left, -1, 90, 24));
        QVERIFY(!d.button->isEnabled());
    }
    // Tab order runs printer, preview, print.
    QCOMPARE(buttons->BPrinter->nextInFocusChain(), buttons->BPreview);
    QCOMPARE(buttons->BPreview->nextInFocusChain(), buttons->BPrint);
}

void TestPrintResultsFrame::setEnabledSwitchesAllThreeButtons()
{
    TPrintResultsFrame frame;
    const Ui::TPrintResultsFrame *buttons = frame.controls();
    frame.SetEnabled(true);
    QVERIFY(frame.isEnabled());
    for (QPushButton *button : {buttons->BPrinter, buttons->BPreview, buttons->BPrint})
        QVERIFY(button->isEnabled());
    frame.SetEnabled(false);
    QVERIFY(!frame.isEnabled());
    for (QPushButton *button : {buttons->BPrinter, buttons->BPreview, buttons->BPrint})
        QVERIFY(!button->isEnabled());
}

void TestPrintResultsFrame::clearScriptEmptiesListAndDisablesButtons()
{
    QWidget window;
    TPrintResultsFrame *frame = ReadyFrame(window);
    QVERIFY(frame->controls()->BPreview->isEnabled());
    frame->ClearScript();
    QVERIFY(frame->Script.isEmpty());
    for (QPushButton *button : {frame->controls()->BPrinter, frame->controls()->BPreview,
                                frame->controls()->BPrint})
        QVERIFY(!button->isEnabled());
}

void TestPrintResultsFrame::buttonsFollowRightAndBottomEdges()
{
    QWidget window;
    window.resize(600, 300);
    auto *frame = new TPrintResultsFrame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The embedding frame moves the strip and its buttons, as the converter frame does.
    frame->setGeometry(-15, 208, 320, 33);
    QCOMPARE(frame->controls()->BPrinter->geometry(), QRect(38, 9, 90, 24));
    for (QPushButton *button : {frame->controls()->BPrinter, frame->controls()->BPreview,
                                frame->controls()->BPrint})
        button->setGeometry(button->x(), 0, 90, 26);
    // Resizing from 320x33 to 420x40 adds 100 to the width and 7 to the height. Each button is
    // shifted rather than stretched: x goes 38 to 138, 134 to 234 and 230 to 330, y goes 0 to 7,
    // and the size stays 90x26.
    frame->resize(420, 40);
    QCOMPARE(frame->controls()->BPrinter->geometry(), QRect(138, 7, 90, 26));
    QCOMPARE(frame->controls()->BPreview->geometry(), QRect(234, 7, 90, 26));
    QCOMPARE(frame->controls()->BPrint->geometry(), QRect(330, 7, 90, 26));
}

void TestPrintResultsFrame::previewClosedWithoutPrintPrintsNothing()
{
    QWidget window;
    TPrintResultsFrame *frame = ReadyFrame(window);
    // The checks after the click expect the preview to be closed by then. The zero-delay timer
    // fires while the preview is up and presses its close button.
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(FPreview->controls()->BClose, Qt::LeftButton); });
    QTest::mouseClick(frame->controls()->BPreview, Qt::LeftButton);
    QVERIFY(!FPreview->isVisible());
    QVERIFY(FJobs.isEmpty());
    // Closing the preview leaves the frame's script exactly as loaded.
    QCOMPARE(frame->Script, FixtureScript("conversion.xml"));
}

void TestPrintResultsFrame::previewPrintPrintsSameDocumentOnce()
{
    QWidget window;
    TPrintResultsFrame *frame = ReadyFrame(window);
    // Pressing print inside the preview must yield a single job, not one from the preview and
    // another from the frame.
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(FPreview->controls()->BPrint, Qt::LeftButton); });
    QTest::mouseClick(frame->controls()->BPreview, Qt::LeftButton);
    QCOMPARE(FJobs.size(), 1);
    QCOMPARE(PdfInfo(FJobs.constFirst(), QStringLiteral("Title")), QStringLiteral("Konwersja jednostek objętości"));
    QVERIFY(PdfText(FJobs.constFirst()).contains(QStringLiteral("4,54609 × litr (l)")));
}

void TestPrintResultsFrame::printButtonPrintsAtOnceWithoutDialog()
{
    QWidget window;
    TPrintResultsFrame *frame = ReadyFrame(window);
    QTest::mouseClick(frame->controls()->BPrint, Qt::LeftButton);
    QCOMPARE(FJobs.size(), 1);
    // Null here shows that no print dialog was open when the job started.
    QCOMPARE(FModalWhenAsked, nullptr);
    QCOMPARE(PdfInfo(FJobs.constFirst(), QStringLiteral("Pages")), QStringLiteral("1"));
}

void TestPrintResultsFrame::printerButtonRunsSetupOwnedByWindow()
{
    QWidget window;
    TPrintResultsFrame *frame = ReadyFrame(window);
    QPrinter *dialogPrinter = nullptr;
    QWidget *dialogParent = nullptr;
    QString accept;
    // Captures by reference. If no QPrintDialog is modal when the timer fires, the lambda returns
    // and leaves the captured values null and empty, so the comparisons below fail.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogPrinter = dialog->printer();
        dialogParent = dialog->parentWidget();
        QPushButton *button = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        accept = button->text();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(frame->controls()->BPrinter, Qt::LeftButton);
    // The setup dialog edits the application's shared printer object rather than a copy.
    QCOMPARE(dialogPrinter, &Printer());
    // The dialog is parented to the top-level window, not to the frame.
    QCOMPARE(dialogParent, &window);
    // The setup dialog's "OK" only chooses the printer: it prints nothing.
    QCOMPARE(accept, QStringLiteral("OK"));
    QVERIFY(FJobs.isEmpty());
}

QTEST_MAIN(TestPrintResultsFrame)
#include "tst_printresultsframe.moc"
