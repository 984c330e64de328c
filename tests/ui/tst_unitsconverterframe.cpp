/*
 * Drives the volume units converter frame through its widgets. Typing a value and pressing Enter
 * or the calculate button converts it, rewrites the source as it was read, and builds a print
 * document that enables the print buttons. A message box refuses non-positive values or missing
 * units, while a conversion error leaves Calculate as an exception. Editing the source, choosing a
 * unit or swapping drops the result and disables printing. One converter is shared by all tests,
 * while each test gets a new active frame in the Polish locale, set up with imp_gal as source and
 * l as destination.
 */
#include "unitsconverterframe.h"
#include "ui_printresultsframe.h"
#include "ui_unitsconverterframe.h"
#include "ui_unitsdictionaryframe.h"

#include "calcdocpreprocessor.h"
#include "currentprinter.h"
#include "exception.h"
#include "modalboxwatcher.h"
#include "printresultsframe.h"
#include "strconvlib.h"
#include "unitsdictionaryframe.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Unitsconverter;

class TestUnitsConverterFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startsWithDefaultUnitsZerosAndNoDocument();
    void enterConvertsWithAnyModifiers_data();
    void enterConvertsWithAnyModifiers();
    void rewritesSourceAsRead_data();
    void rewritesSourceAsRead();
    void refusesNonPositiveValue_data();
    void refusesNonPositiveValue();
    void letsBadDigitGroupEscapeUnchanged();
    void otherKeysOnlyEdit();
    void revertSwapsTextsAndUnits();
    void revertWithZeroDestinationResetsBoth();
    void usersUnitChoiceDropsResult();
    void editingSourceDropsResult();
    void calculatingTwiceGivesSameDocument();
    void missingDefaultUnitLeavesListEmptyAndAsksForUnit();
    void fieldSelectsWholeTextUnlessClicked_data();
    void fieldSelectsWholeTextUnlessClicked();
    void resultIsThirdTabStopAndCopiesWithCtrlC();
    void longResultShowsItsFirstDigit();

private:
    // "10" typed and "OBLICZ" pressed with the defaults.
    void ConvertTenGallons();
    // Checks the state with no result: the destination shows 0, the print frame holds no script
    // and the print buttons are not all enabled.
    void ExpectNoResult();
    bool ButtonsEnabled() const
    {
        // True only when all three print buttons are enabled, so !ButtonsEnabled() already passes
        // if any one of them is disabled.
        const Ui::TPrintResultsFrame *print = FFrame->controls()->PrintResultsFrame->controls();
        return print->BPrinter->isEnabled() && print->BPreview->isEnabled() && print->BPrint->isEnabled();
    }
    // Looks up a unit of the shared converter by sysId; the tests compare the frame's selection
    // against these pointers, so identity, not text, is checked.
    TUnit *Unit(const char *sysId) const { return FConverter->Units->FindBySysId(QString::fromLatin1(sysId)); }

    // Built once in initTestCase and kept for the whole run; each frame is given a raw pointer to
    // it in setup.
    std::unique_ptr<TVolumeUnitsConverter> FConverter;
    // Recreated by init before each test and destroyed by cleanup, so no test sees another test's
    // field texts, selection or focus.
    std::unique_ptr<TUnitsConverterFrame> FFrame;
};

void TestUnitsConverterFrame::initTestCase()
{
    // The string conversion library is loaded from beside the test binary before the converter is
    // built.
    InitStrConv(QCoreApplication::applicationDirPath().toLocal8Bit() + "/strconv.so");
    InstallCurrentPrinter();
    // A fixed clock makes the print document come out the same on every calculation, which
    // calculatingTwiceGivesSameDocument relies on.
    SetDocumentClock([] { return QDateTime(QDate(2025, 3, 14), QTime(15, 9, 26)); });
    FConverter = std::make_unique<TVolumeUnitsConverter>();
}

void TestUnitsConverterFrame::init()
{
    // The Polish locale gives the decimal comma in texts such as 45,4609 that the checks expect;
    // it is set before the frame is created.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FFrame = std::make_unique<TUnitsConverterFrame>();
    FFrame->show();
    QApplication::setActiveWindow(FFrame.get());
    // The window must be active, not just shown, for key clicks to reach the focused field and for
    // the focus reason tests to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(FFrame.get()));
    // The default units are chosen by sysId, and the title passed here ends up in the print
    // document.
    FFrame->setup(FConverter.get(), QStringLiteral("imp_gal"), QStringLiteral("l"),
                  QStringLiteral("Konwersja jednostek objętości"));
    // Focus starts in the value field, where the key tests type.
    FFrame->controls()->ESrcValue->setFocus();
}

void TestUnitsConverterFrame::cleanup()
{
    FFrame.reset();
}

void TestUnitsConverterFrame::cleanupTestCase()
{
    // Clearing the clock and going back to the C locale keep this run's global settings from
    // outliving it.
    SetDocumentClock({});
    QLocale::setDefault(QLocale::c());
}

void TestUnitsConverterFrame::ConvertTenGallons()
{
    FFrame->controls()->ESrcValue->setText(QStringLiteral("10"));
    QTest::mouseClick(FFrame->controls()->BCalculate, Qt::LeftButton);
    // 10 × 4,54609 = 45,4609, printed with the Polish decimal comma.
    QCOMPARE(FFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));
}

void TestUnitsConverterFrame::ExpectNoResult()
{
    QCOMPARE(FFrame->controls()->EDstValue->text(), QStringLiteral("0"));
    QVERIFY(FFrame->controls()->PrintResultsFrame->Script.isEmpty());
    QVERIFY(!ButtonsEnabled());
}

void TestUnitsConverterFrame::startsWithDefaultUnitsZerosAndNoDocument()
{
    QCOMPARE(FFrame->controls()->SrcUnitFrame->controls()->CBUnits->currentText(),
             QStringLiteral("galon angielski (imp. gal)"));
    QCOMPARE(FFrame->controls()->DstUnitFrame->controls()->CBUnits->currentText(), QStringLiteral("litr (l)"));
    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("0"));
    ExpectNoResult();
    // The relation label shows the factor for one source unit even before anything is calculated.
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QStringLiteral("1 imp. gal = 4,54609 l"));
}

void TestUnitsConverterFrame::enterConvertsWithAnyModifiers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier);
}

// Return and keypad Enter must both convert under every modifier; keypad Enter is sent with
// KeypadModifier, as Qt reports it.
void TestUnitsConverterFrame::enterConvertsWithAnyModifiers()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FFrame->controls()->ESrcValue->clear();
    QTest::keyClicks(FFrame->controls()->ESrcValue, QStringLiteral("10"));
    QTest::keyClick(FFrame->controls()->ESrcValue, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // The value text stays 10 because the typed text already reads as 10 with nothing to rewrite.
    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("10"));
    QCOMPARE(FFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));
    QVERIFY(!FFrame->controls()->PrintResultsFrame->Script.isEmpty());
    QVERIFY(ButtonsEnabled());
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QStringLiteral("1 imp. gal = 4,54609 l"));
}

void TestUnitsConverterFrame::rewritesSourceAsRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // Rows: the blank is dropped, giving 1000 × 4,54609 = 4546,09; in the comma locale the point
    // is dropped, so 1.5 reads as 15 and gives 68,19135; 2,5e3 reads as 2500.
    QTest::newRow("blank between digit groups") << "1 000" << "1000" << "4546,09";
    QTest::newRow("point in a comma locale") << "1.5" << "15" << "68,19135";
    QTest::newRow("exponent") << "2,5e3" << "2500" << "11365,225";
    // 0,00001 is rewritten as 1E-5, and 1E-5 × 4,54609 = 4,54609E-5 is shown in scientific
    // notation as well.
    QTest::newRow("very small value") << "0,00001" << "1E-5" << "4,54609E-5";
}

void TestUnitsConverterFrame::rewritesSourceAsRead()
{
    QFETCH(QString, typed);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    FFrame->controls()->ESrcValue->setText(typed);
    // Here the text is set directly and Return alone triggers the conversion, so the rewrite
    // cannot come from typing.
    QTest::keyClick(FFrame->controls()->ESrcValue, Qt::Key_Return);

    QCOMPARE(FFrame->controls()->ESrcValue->text(), source);
    QCOMPARE(FFrame->controls()->EDstValue->text(), destination);
    QVERIFY(ButtonsEnabled());
}

void TestUnitsConverterFrame::refusesNonPositiveValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("source");
    // Empty text and text with no digits are rewritten to 0, while a negative value keeps its own
    // text.
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("no digits") << "abc" << "0";
    QTest::newRow("negative") << "-3" << "-3";
}

void TestUnitsConverterFrame::refusesNonPositiveValue()
{
    QFETCH(QString, typed);
    QFETCH(QString, source);
    // Starting from a valid result shows that the refusal actually clears the document and the
    // buttons.
    ConvertTenGallons();
    FFrame->controls()->ESrcValue->setText(typed);
    // Pressed with the mouse, so that the focus has to come back to the field.
    FFrame->controls()->BCalculate->setFocus();

    QString message;
    // The watcher answers the modal message box the click raises, so the test does not block; it
    // records the text and accepts the box.
    TModalBoxWatcher watcher([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    QTest::mouseClick(FFrame->controls()->BCalculate, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    QCOMPARE(message, QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową."));
    QCOMPARE(FFrame->controls()->ESrcValue->text(), source);
    ExpectNoResult();
    // Back in the field with its whole text selected, so that typing replaces it.
    QCOMPARE(FFrame->focusWidget(), FFrame->controls()->ESrcValue);
    QCOMPARE(FFrame->controls()->ESrcValue->selectedText(), source);
}

void TestUnitsConverterFrame::letsBadDigitGroupEscapeUnchanged()
{
    ConvertTenGallons();
    // Two minus signs make the reader throw an EConvertError, which the frame lets pass unchanged.
    FFrame->controls()->ESrcValue->setText(QStringLiteral("--"));

    try {
        // Calculate is called directly, so the exception reaches this catch instead of passing
        // through Qt's event dispatch.
        FFrame->Calculate();
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.Message(), QStringLiteral("'-' is not a valid integer value"));
    }
    // Even on the error the text stays as typed and no result remains.
    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("--"));
    ExpectNoResult();
}

void TestUnitsConverterFrame::otherKeysOnlyEdit()
{
    FFrame->controls()->ESrcValue->clear();
    QTest::keyClicks(FFrame->controls()->ESrcValue, QStringLiteral("12"));
    // Tab moves the focus on without converting, and the typed text stays as it is.
    QTest::keyClick(FFrame->controls()->ESrcValue, Qt::Key_Tab);
    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("12"));
    ExpectNoResult();
}

void TestUnitsConverterFrame::revertSwapsTextsAndUnits()
{
    ConvertTenGallons();
    // Swapping after a result exchanges both field texts and both units, and the print document is
    // dropped.
    QTest::mouseClick(FFrame->controls()->BRevert, Qt::LeftButton);

    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("45,4609"));
    QCOMPARE(FFrame->controls()->EDstValue->text(), QStringLiteral("10"));
    QCOMPARE(FFrame->controls()->SrcUnitFrame->GetSelectedUnit(), Unit("l"));
    QCOMPARE(FFrame->controls()->DstUnitFrame->GetSelectedUnit(), Unit("imp_gal"));
    // 1 / 4,54609 ≈ 0,219969248299088, shown with 15 significant digits.
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QStringLiteral("1 l = 0,219969248299088 imp. gal"));
    QVERIFY(FFrame->controls()->PrintResultsFrame->Script.isEmpty());
    QVERIFY(!ButtonsEnabled());
}

void TestUnitsConverterFrame::revertWithZeroDestinationResetsBoth()
{
    // With no result the destination text is 0, so the swap puts 0 in the source as well and the
    // typed 7 is lost; the units still swap.
    FFrame->controls()->ESrcValue->setText(QStringLiteral("7"));
    QTest::mouseClick(FFrame->controls()->BRevert, Qt::LeftButton);

    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("0"));
    QCOMPARE(FFrame->controls()->EDstValue->text(), QStringLiteral("0"));
    QCOMPARE(FFrame->controls()->SrcUnitFrame->GetSelectedUnit(), Unit("l"));
    QCOMPARE(FFrame->controls()->DstUnitFrame->GetSelectedUnit(), Unit("imp_gal"));
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QStringLiteral("1 l = 0,219969248299088 imp. gal"));
}

void TestUnitsConverterFrame::usersUnitChoiceDropsResult()
{
    // Each unit list is tried in turn, and after the checks both lists are put back to the
    // defaults so the next pass starts from the same conversion.
    for (TUnitsDictionaryFrame *list : {FFrame->controls()->SrcUnitFrame, FFrame->controls()->DstUnitFrame}) {
        ConvertTenGallons();
        // Down on the combo box counts as the user's choice, which drops the result but keeps the
        // typed source.
        QTest::keyClick(list->controls()->CBUnits, Qt::Key_Down);
        QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("10"));
        ExpectNoResult();
        FFrame->controls()->SrcUnitFrame->SelectUnit(Unit("imp_gal"));
        FFrame->controls()->DstUnitFrame->SelectUnit(Unit("l"));
    }
    // A choice also brings the relation up to date.
    QTest::keyClick(FFrame->controls()->DstUnitFrame->controls()->CBUnits, Qt::Key_Down);
    // Down from litre picks dekalitr, the next entry, so the relation becomes 4,54609 / 10 =
    // 0,454609 dal.
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QStringLiteral("1 imp. gal = 0,454609 dal"));
}

void TestUnitsConverterFrame::editingSourceDropsResult()
{
    ConvertTenGallons();
    FFrame->controls()->ESrcValue->setFocus();
    // setFocus selects the whole text, so end(false) moves the cursor after 10 without a
    // selection, and Backspace deletes only the 0.
    FFrame->controls()->ESrcValue->end(false);
    QTest::keyClick(FFrame->controls()->ESrcValue, Qt::Key_Backspace);
    QCOMPARE(FFrame->controls()->ESrcValue->text(), QStringLiteral("1"));
    ExpectNoResult();
}

void TestUnitsConverterFrame::calculatingTwiceGivesSameDocument()
{
    ConvertTenGallons();
    const QList<QByteArray> first = FFrame->controls()->PrintResultsFrame->Script;
    // Script is a list of byte arrays; it is joined into one array for these searches.
    QVERIFY(first.join().contains("45,4609"));
    // The document carries the title the frame was set up with.
    QVERIFY(first.join().contains(QStringLiteral("<title>Konwersja jednostek objętości</title>").toUtf8()));

    QTest::mouseClick(FFrame->controls()->BCalculate, Qt::LeftButton);
    // The second click must rebuild an identical list, which holds only because the clock is
    // fixed.
    QCOMPARE(FFrame->controls()->PrintResultsFrame->Script, first);
    QVERIFY(ButtonsEnabled());
}

void TestUnitsConverterFrame::missingDefaultUnitLeavesListEmptyAndAsksForUnit()
{
    // barrel is not a sysId in the volume table, so the source list keeps no selection and the
    // relation label stays empty.
    FFrame->setup(FConverter.get(), QStringLiteral("barrel"), QStringLiteral("l"),
                  QStringLiteral("Konwersja jednostek objętości"));
    QCOMPARE(FFrame->controls()->SrcUnitFrame->GetSelectedUnit(), nullptr);
    QCOMPARE(FFrame->controls()->DstUnitFrame->GetSelectedUnit(), Unit("l"));
    QCOMPARE(FFrame->controls()->LUnitsRelation->text(), QString());

    QString message;
    TModalBoxWatcher watcher([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    FFrame->controls()->ESrcValue->setText(QStringLiteral("10"));
    QTest::mouseClick(FFrame->controls()->BCalculate, Qt::LeftButton);
    QVERIFY(watcher.Seen());
    QCOMPARE(message, QStringLiteral("Należy wybrać jednostkę źródłową i docelową."));
    ExpectNoResult();
    // Focus goes to the source unit list, which is the one without a unit.
    QCOMPARE(FFrame->focusWidget(), FFrame->controls()->SrcUnitFrame->controls()->CBUnits);

    // The swap keeps the empty list empty; picking a unit brings the relation back.
    QTest::mouseClick(FFrame->controls()->BRevert, Qt::LeftButton);
    QCOMPARE(FFrame->controls()->SrcUnitFrame->GetSelectedUnit(), Unit("l"));
    QCOMPARE(FFrame->controls()->DstUnitFrame->GetSelectedUnit(), nullptr);
    QTest::keyClick(FFrame->controls()->DstUnitFrame->controls()->CBUnits, Qt::Key_Down);
    // With no current item, Down still selects some unit, and that is enough to bring back the
    // relation.
    QVERIFY(FFrame->controls()->DstUnitFrame->GetSelectedUnit() != nullptr);
    QVERIFY(FFrame->controls()->LUnitsRelation->text().startsWith(QStringLiteral("1 l = ")));
}

void TestUnitsConverterFrame::fieldSelectsWholeTextUnlessClicked_data()
{
    QTest::addColumn<bool>("result");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("selected");
    // Each focus reason is tried on both the value field and the read-only result; only a mouse
    // click leaves the text unselected.
    for (const bool result : {false, true}) {
        const char *field = result ? "result" : "value";
        // addRow builds the row name from the field word, for example "result, Tab".
        QTest::addRow("%s, Tab", field) << result << Qt::TabFocusReason << true;
        QTest::addRow("%s, Shift+Tab", field) << result << Qt::BacktabFocusReason << true;
        QTest::addRow("%s, window activated", field) << result << Qt::ActiveWindowFocusReason << true;
        QTest::addRow("%s, by the program", field) << result << Qt::OtherFocusReason << true;
        QTest::addRow("%s, mouse click", field) << result << Qt::MouseFocusReason << false;
    }
}

void TestUnitsConverterFrame::fieldSelectsWholeTextUnlessClicked()
{
    QFETCH(bool, result);
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, selected);

    ConvertTenGallons();
    QLineEdit *field = result ? FFrame->controls()->EDstValue : FFrame->controls()->ESrcValue;
    // The focus is moved away first, so the click or setFocus that follows is a real focus change
    // carrying its reason.
    FFrame->controls()->BCalculate->setFocus();
    // The click lands near the right end of the field, so the focus arrives with MouseFocusReason.
    if (reason == Qt::MouseFocusReason)
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    else
        field->setFocus(reason);
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), selected ? field->text() : QString());
}

void TestUnitsConverterFrame::resultIsThirdTabStopAndCopiesWithCtrlC()
{
    ConvertTenGallons();
    const Ui::TUnitsConverterFrame *frame = FFrame->controls();
    frame->ESrcValue->setFocus();
    QTest::keyClick(frame->ESrcValue, Qt::Key_Tab);
    // The tab order goes from the value field to the source unit list and then straight to the
    // result.
    QCOMPARE(QApplication::focusWidget(), frame->SrcUnitFrame->controls()->CBUnits);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), frame->EDstValue);
    QCOMPARE(frame->EDstValue->selectedText(), QStringLiteral("45,4609"));
    // Read-only: typing leaves the result as it is.
    QTest::keyClicks(frame->EDstValue, QStringLiteral("7"));
    QCOMPARE(frame->EDstValue->text(), QStringLiteral("45,4609"));

    QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
    // The probe checks that this display keeps clipboard text at all; where it does not, the copy
    // check is skipped rather than failed.
    if (QGuiApplication::clipboard()->text() != QLatin1String("probe"))
        QSKIP("This display's clipboard keeps nothing (a compositor without a keyboard gives no serial to set it).");
    // Cleared so that the check below sees only what Ctrl+C copied.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(frame->EDstValue, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("45,4609"));
}

void TestUnitsConverterFrame::longResultShowsItsFirstDigit()
{
    // Cubic metres to litres multiplies by 1000, so 999999999999999 m³ gives 9,99999999999999E17
    // l, which is too wide for the field.
    FFrame->controls()->SrcUnitFrame->SelectUnit(Unit("m3"));
    FFrame->controls()->ESrcValue->setText(QStringLiteral("999999999999999"));
    QTest::mouseClick(FFrame->controls()->BCalculate, Qt::LeftButton);
    QLineEdit *result = FFrame->controls()->EDstValue;
    QCOMPARE(result->text(), QStringLiteral("9,99999999999999E17"));
    // Precondition: the text is wider than the field; otherwise the scroll check below would pass
    // anyway.
    QVERIFY(result->fontMetrics().horizontalAdvance(result->text()) > result->contentsRect().width());
    // The cursor is at the start, and the field scrolls to keep the cursor in sight.
    QCOMPARE(result->cursorPosition(), 0);
    // The centre of the cursor rectangle lies inside the contents, so the start of the number and
    // its first digit are in view.
    QVERIFY(result->contentsRect().contains(result->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
}

QTEST_MAIN(TestUnitsConverterFrame)
#include "tst_unitsconverterframe.moc"
