/*
 * Drives the calculator's main window through Qt Test as a user would: it types values, presses
 * Enter and Escape, clicks the print, help and link buttons, and reads back texts, fonts and
 * message boxes. Before each test, init sets the Polish locale and builds a fresh set of windows
 * with TCalculatorWindows, then shows and activates the main window. This is why the expected
 * texts have decimal commas and Polish words; cleanup destroys the windows again. initTestCase
 * loads the libraries, installs the printer and sends every URL given to the open-URL hook into
 * FOpened; cleanupTestCase removes the hook and restores the C locale. main builds the
 * TCalculatorApplication before the tests run, so MyApp() and the application's event handling
 * exist throughout.
 */
#include "tclv290zelvano25_vu.h"
#include "ui_goonlineframe.h"
#include "ui_printresultsframe.h"
#include "ui_tclv290zelvano25_vu.h"
#include "ui_unitsconverterframe.h"
#include "ui_unitsdictionaryframe.h"

#include "aboutwnd.h"
#include "appcommons.h"
#include "calculatorapplication.h"
#include "calculatorwindows.h"
#include "currentprinter.h"
#include "desktop.h"
#include "goonlineframe.h"
#include "libraryloader.h"
#include "modalboxwatcher.h"
#include "../faultplaces.h"
#include "printing.h"
#include "textfit.h"
#include "printresultsframe.h"
#include "unitsconverterframe.h"
#include "unitsdictionaryframe.h"
#include "typevalue.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// QTest runs these private slots in the order they are declared, with init before each test slot
// and cleanup after it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensWithGallonsToLitresAndNothingToPrint();
    void usesTheDesignsFontsAndLeavesTheDesktopsToOtherWindows();
    void mainWindowThatCannotBeMadeLeavesTheDesktopsFont();
    void convertsOnEnter();
    void typingReplacesTheZeroAtStartAndAfterAnErrorBox();
    void previewShowsTheReportUnderTheProgramsTitle();
    void textsFitTheirControls();
    // Supplies the rows for the test slot of the same name without the suffix; that slot runs once
    // per row.
    void conversionErrorIsShownByApplicationAndProgramGoesOn_data();
    void conversionErrorIsShownByApplicationAndProgramGoesOn();
    void failedPrintIsToldAndResultStaysForNextPrint();
    void escapeKeepsWindowOpenCloseButtonCloses();
    void helpButtonShowsAboutWindow();
    void linkOpensWebVersionOfThisCalculator();

private:
    void TypeAndEnter(const QString &text);

    // The program's windows, made afresh for every test as start-up makes them.
    std::unique_ptr<TCalculatorWindows> FWindows;
    // Points into FWindows without owning it, so it is valid only between init and cleanup.
    TCLV290ZELVANO25_VU *FWindow = nullptr;
    // Grows with every URL the hook receives; only the link test reads it, and that test clears it
    // first.
    QStringList FOpened;
};

void TestMainWindow::initTestCase()
{
    // A failed QVERIFY in initTestCase stops the whole run, so no test runs without the libraries.
    QVERIFY(LoadLibraries());
    InstallCurrentPrinter();
    // The lambda captures this; it stays installed until cleanupTestCase clears it.
    SetOpenUrlHook([this](const QString &url) { FOpened << url; });
}

void TestMainWindow::init()
{
    // Set before the windows are made, so they format numbers with a decimal comma, as in
    // "45,4609".
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FWindows = std::make_unique<TCalculatorWindows>();
    FWindow = &FWindows->mainWindow();
    FWindow->show();
    QApplication::setActiveWindow(FWindow);
    // Key clicks and focus checks in the tests need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(FWindow));
}

void TestMainWindow::cleanup()
{
    // Cleared before the windows are destroyed, so the pointer never outlives what it points to.
    FWindow = nullptr;
    FWindows.reset();
}

void TestMainWindow::cleanupTestCase()
{
    SetOpenUrlHook({});
    QLocale::setDefault(QLocale::c());
}

void TestMainWindow::TypeAndEnter(const QString &text)
{
    TypeValueAndEnter(*FWindow, text);
}

void TestMainWindow::opensWithGallonsToLitresAndNothingToPrint()
{
    const Ui::TUnitsConverterFrame *frame = FWindow->controls()->UnitsConverterFrame->controls();
    QCOMPARE(FWindow->windowTitle(), MyApp()->Title());
    // The window is expected to be fixed in size: its minimum and maximum sizes are equal.
    QCOMPARE(FWindow->size(), QSize(423, 340));
    QCOMPARE(FWindow->minimumSize(), FWindow->maximumSize());
    QCOMPARE(frame->SrcUnitFrame->controls()->CBUnits->currentText(), QStringLiteral("galon angielski (imp. gal)"));
    QCOMPARE(frame->DstUnitFrame->controls()->CBUnits->currentText(), QStringLiteral("litr (l)"));
    QCOMPARE(frame->ESrcValue->text(), QStringLiteral("0"));
    QCOMPARE(frame->EDstValue->text(), QStringLiteral("0"));
    // This is the factor behind convertsOnEnter: 10 × 4.54609 = 45.4609, shown as "45,4609".
    QCOMPARE(frame->LUnitsRelation->text(), QStringLiteral("1 imp. gal = 4,54609 l"));
    const Ui::TPrintResultsFrame *print = frame->PrintResultsFrame->controls();
    // Nothing has been converted yet, so there is no report and every print button is off.
    for (QPushButton *button : {print->BPrinter, print->BPreview, print->BPrint})
        QVERIFY(!button->isEnabled());
    // The same 24 ends the address that linkOpensWebVersionOfThisCalculator expects.
    QCOMPARE(FWindow->controls()->GoOnlineFrame->CalcType, quint8(24));
}

// The start-up lends the application the design's font while it makes the main window.
void TestMainWindow::usesTheDesignsFontsAndLeavesTheDesktopsToOtherWindows()
{
    const QFont desktopFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The application font already equals the desktop's font, so the font lent during start-up has
    // been given back.
    QCOMPARE(QApplication::font(), desktopFont);
    QCOMPARE(FWindow->font().family(), QStringLiteral("Tahoma"));
    const Ui::TUnitsConverterFrame *frame = FWindow->controls()->UnitsConverterFrame->controls();
    for (const QWidget *widget : std::initializer_list<const QWidget *>{frame->ESrcValue, frame->LUnitsRelation,
                                                                         FWindow->controls()->BClose}) {
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSize(), 8);
    }
    // A widget made afterwards takes the application font, which shows the lent font was not left
    // in place.
    const QWidget later;
    QCOMPARE(later.font(), desktopFont);
}

// A main window that cannot be made (its unit table unreadable) raises, and the error box that
// tells why is shown in the desktop's font, not in the one lent for the making.
void TestMainWindow::mainWindowThatCannotBeMadeLeavesTheDesktopsFont()
{
    // Unregistering the kalk_units resource leaves the unit table unreadable, so the windows'
    // constructor throws.
    Q_CLEANUP_RESOURCE(kalk_units);
    bool raised = false;
    try {
        // Built only to make it throw; if construction succeeds, raised stays false.
        const TCalculatorWindows windows;
    } catch (const std::exception &) {
        raised = true;
    }
    // Registered again before the QVERIFY, which returns early on failure, so later tests still
    // have the unit table.
    Q_INIT_RESOURCE(kalk_units);
    QVERIFY(raised);
    // The desktop font must be back even though the making ended with an exception.
    QCOMPARE(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

void TestMainWindow::convertsOnEnter()
{
    TypeAndEnter(QStringLiteral("10"));
    const Ui::TUnitsConverterFrame *frame = FWindow->controls()->UnitsConverterFrame->controls();
    QCOMPARE(frame->EDstValue->text(), QStringLiteral("45,4609"));
    // A finished conversion gives the report something to preview.
    QVERIFY(frame->PrintResultsFrame->controls()->BPreview->isEnabled());
    QVERIFY(FWindow->isVisible());
}

void TestMainWindow::previewShowsTheReportUnderTheProgramsTitle()
{
    TypeAndEnter(QStringLiteral("10"));
    QString caption;
    // The click below does not return while the modal preview is open, so this zero-time call runs
    // from within the preview's event loop: it reads the title, then closes the preview so the
    // click can return.
    QTimer::singleShot(0, FWindow, [&] {
        // The main window is skipped, since it is a dialog too and could be the active modal
        // widget.
        if (QWidget *preview = QApplication::activeModalWidget(); preview && preview != FWindow) {
            caption = preview->windowTitle();
            preview->close();
        }
    });
    QTest::mouseClick(FWindow->controls()->UnitsConverterFrame->controls()->PrintResultsFrame->controls()->BPreview,
                      Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Podgląd wydruku [Konwersja jednostek objętości]"));
}

void TestMainWindow::textsFitTheirControls()
{
    TypeAndEnter(QStringLiteral("10"));
    // Each clipped text goes on its own line of the failure message, so every offending control is
    // named at once.
    const QStringList clipped = ClippedTexts(FWindow);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void TestMainWindow::conversionErrorIsShownByApplicationAndProgramGoesOn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("lone minus signs") << "--" << "'-' is not a valid integer value.";
    // The value parses, but it lies below the normal range of a double.
    QTest::newRow("value below the normal range") << "1e-320" << "Wartość źródłowa jest zbyt mała.";
    // A pasted page of digits (the field holds 32,767 of them) is quoted by its first 40 only.
    QTest::newRow("pasted page of digits") << QString(100000, u'9')
                                           << "'" + QString(40, u'9') + "\u2026' is not a valid integer value.";
}

// Per row, an invalid value is entered and Return pressed; the box must carry the application's
// title and the expected text, and a valid conversion must still work afterwards.
void TestMainWindow::conversionErrorIsShownByApplicationAndProgramGoesOn()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    QString caption, text;
    // The watcher's callback records the box's title and text and accepts it, so the modal box
    // closes and the key click returns.
    TModalBoxWatcher watcher([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        box->accept();
    });
    QLineEdit *source = FWindow->controls()->UnitsConverterFrame->controls()->ESrcValue;
    source->setFocus();
    // setText fills the field in one step, even for the 100,000-digit row, and cuts the text to
    // maxLength.
    source->setText(typed);
    // The real key event goes through the application's notify, which catches what the handler raises.
    QTest::keyClick(source, Qt::Key_Return);

    QVERIFY(watcher.Seen());
    QCOMPARE(caption, MyApp()->Title());
    QCOMPARE(text, message);
    // The field keeps what was entered (up to maxLength), and the target field stays at "0".
    QCOMPARE(source->text(), typed.left(source->maxLength()));
    QCOMPARE(FWindow->controls()->UnitsConverterFrame->controls()->EDstValue->text(), QStringLiteral("0"));

    // The program goes on: the next ordinary conversion gives the usual result.
    TypeAndEnter(QStringLiteral("10"));
    QCOMPARE(FWindow->controls()->UnitsConverterFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));
}

void TestMainWindow::typingReplacesTheZeroAtStartAndAfterAnErrorBox()
{
    // Nothing is clicked or selected first: the value field has the focus as the window opens.
    QLineEdit *source = FWindow->controls()->UnitsConverterFrame->controls()->ESrcValue;
    QCOMPARE(QApplication::focusWidget(), source);
    // The start-up "0" is replaced rather than added to: the result is "10", not "010".
    QTest::keyClicks(source, QStringLiteral("10"));
    QCOMPARE(source->text(), QStringLiteral("10"));

    source->selectAll();
    // "abc" cannot be converted, so the Return below raises the error box.
    QTest::keyClicks(source, QStringLiteral("abc"));
    TModalBoxWatcher watcher([](QMessageBox *box) { box->accept(); });
    QTest::keyClick(source, Qt::Key_Return);
    QVERIFY(watcher.Seen());
    // After the error box, the field is reset to "0", which the next typing must replace in the
    // same way.
    QCOMPARE(source->text(), QStringLiteral("0"));
    // The desktop gives the window back its activation once the box is gone.
    QApplication::setActiveWindow(FWindow);
    QVERIFY(QTest::qWaitForWindowActive(FWindow));
    QCOMPARE(QApplication::focusWidget(), source);
    QTest::keyClicks(source, QStringLiteral("7"));
    QCOMPARE(source->text(), QStringLiteral("7"));
}

void TestMainWindow::failedPrintIsToldAndResultStaysForNextPrint()
{
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        QSKIP("The file-size limit that fills the disk here also stops Wayland's shared-memory window buffers, "
              "which Qt 6.4 does not survive; the print path is the same on every platform.");
    // The print-to-PDF printer, writing where only a few kilobytes more fit.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    QString answer;
    // The provider returns whatever answer holds at the moment of each print, so one lambda serves
    // both the failing print and the succeeding one.
    SetPdfFileNameProvider([&answer](const QString &) { return answer; });

    TypeAndEnter(QStringLiteral("10"));
    TPrintResultsFrame *print = FWindow->controls()->UnitsConverterFrame->controls()->PrintResultsFrame;
    const Ui::TPrintResultsFrame *buttons = print->controls();
    // Copied before the failing print, so the report can be compared afterwards.
    const QList<QByteArray> report = print->Script;
    QVERIFY(!report.isEmpty());

    {
        // When Unavailable is not empty, the fault cannot be set up here and the test is skipped
        // with its reason. Target is the file name handed to the print.
        const TFaultPlace full(TFaultPlaceKind::FileSizeLimit);
        if (!full.Unavailable.isEmpty())
            QSKIP(qPrintable(full.Unavailable));
        answer = full.Target;
        QString text;
        {
            TModalBoxWatcher watcher([&](QMessageBox *box) {
                text = box->text();
                box->accept();
            });
            QTest::mouseClick(buttons->BPrint, Qt::LeftButton);
            // QTRY_VERIFY polls, since the error box may appear only after the click has returned.
            QTRY_VERIFY(watcher.Seen());
        }
        QVERIFY2(text.startsWith(QStringLiteral("Nie można zapisać pliku „")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("/report.pdf”: zapis został przerwany")), qPrintable(text));
        // The fault place's own checks of what the target folder holds after the failed write.
        QCOMPARE(full.Entries(), full.Expected());
        QVERIFY(full.OldReportKept());
    }
    // Nothing is lost: the result, the report and its buttons stay.
    QCOMPARE(FWindow->controls()->UnitsConverterFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));
    QCOMPARE(print->Script, report);
    QVERIFY(buttons->BPrint->isEnabled() && buttons->BPreview->isEnabled());

    // The second print goes to a fresh temporary folder and must produce a non-empty file.
    QTemporaryDir folder;
    answer = folder.filePath(QStringLiteral("raport.pdf"));
    QTest::mouseClick(buttons->BPrint, Qt::LeftButton);
    QVERIFY(QFileInfo(answer).size() > 0);
    // Cleared so that no later print is given a path inside the folder, which is removed when the
    // test ends.
    SetPdfFileNameProvider({});
}

void TestMainWindow::escapeKeepsWindowOpenCloseButtonCloses()
{
    // Counts the window's finished signals; a count of 0 means the dialog never ended.
    QSignalSpy finished(FWindow, &QDialog::finished);
    QTest::keyClick(FWindow->controls()->UnitsConverterFrame->controls()->ESrcValue, Qt::Key_Escape);
    // Escape is pressed both in the value field and on the Close button; neither may close the
    // window.
    QTest::keyClick(FWindow->controls()->BClose, Qt::Key_Escape);
    QVERIFY(FWindow->isVisible());
    QCOMPARE(finished.count(), 0);

    // Enter on a focused button presses it, as Space does.
    FWindow->controls()->BClose->setFocus();
    QTest::keyClick(FWindow->controls()->BClose, Qt::Key_Return);
    QVERIFY(!FWindow->isVisible());
    // Exactly one finished signal, from the Close button.
    QCOMPARE(finished.count(), 1);
}

void TestMainWindow::helpButtonShowsAboutWindow()
{
    QWidget *modal = nullptr;
    // The About window belongs to FWindows, so it is made afresh for each test along with the main
    // window.
    TAboutWnd *about = &FWindows->aboutWindow();
    // The click below blocks while the About window is modal. After 50 ms this call records the
    // active modal widget and closes the window, so the click can return.
    QTimer::singleShot(50, about, [&] {
        modal = QApplication::activeModalWidget();
        about->close();
    });
    QTest::mouseClick(FWindow->controls()->BHelp, Qt::LeftButton);
    QCOMPARE(modal, about);
    QVERIFY(FWindow->isVisible());
}

void TestMainWindow::linkOpensWebVersionOfThisCalculator()
{
    // FOpened keeps its entries between tests, so it is emptied before the click.
    FOpened.clear();
    QTest::mouseClick(FWindow->controls()->GoOnlineFrame->controls()->LLink, Qt::LeftButton);
    // Exactly one address is expected, with the calculator's number as its id.
    QCOMPARE(FOpened, QStringList{QStringLiteral("https://zelvano.pl/kalkulatory/online/runcalc.php?id=24")});
}

int main(int argc, char **argv)
{
    // The application object must exist before any widget is made in init.
    TCalculatorApplication application(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
