/*
 * Tests the unit list frame. FillUnits loads every unit of the table that Units points at into a
 * combo box with nothing selected, SelectUnit picks an entry by unit identity, and only the user's
 * choice emits unitSelected. The volume converter supplies the real table, while two hand-built
 * tables cover twin display names and a unit from another table that shares a sysId. Each test
 * gets a new frame filled from the volume table.
 */
#include "unitsdictionaryframe.h"
#include "ui_unitsdictionaryframe.h"

#include "strconvlib.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Unitsconverter;

namespace {

// Builds a minimal unit with one name in language 0, one symbol and BaseUnits 1, enough for the
// frame to list it.
std::unique_ptr<TUnit> NewUnit(const QString &sysId, const QString &polishName, const QString &symbol)
{
    auto unit = std::make_unique<TUnit>();
    unit->SysId = sysId;
    auto name = std::make_unique<TUnitName>();
    name->Lang = 0;
    name->Value = polishName;
    // Name and symbol are moved in as unique pointers, so the unit owns them.
    unit->Names.Add(std::move(name));
    unit->Symbols.Add(std::make_unique<TUnitSymbol>(symbol));
    unit->BaseUnits = 1;
    return unit;
}

} // namespace

class TestUnitsDictionaryFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsVolumeUnitsInTableOrderWithNothingSelected();
    void selectsByUnitNotByText();
    void keepsSelectionForUnknownOrNullUnit_data();
    void keepsSelectionForUnknownOrNullUnit();
    void refillingClearsSelection();
    void notifiesOnlyUsersChoice();
    void usersChoiceWithNothingConnectedOnlySelects();
    void listFollowsFrameWidth();

private:
    // Owns the real volume table; the frame only holds a raw pointer into it through Units.
    std::unique_ptr<TVolumeUnitsConverter> FVolume;
    // Two units with the same display name, and one of another table.
    TUnitsList FTwins;
    // Holds a unit whose sysId l matches a volume unit, although it is a different object.
    TUnitsList FOther;
    std::unique_ptr<TUnitsDictionaryFrame> FFrame;
};

void TestUnitsDictionaryFrame::initTestCase()
{
    InitStrConv(QCoreApplication::applicationDirPath().toLocal8Bit() + "/strconv.so");
    FVolume = std::make_unique<TVolumeUnitsConverter>();
    FTwins.Add(NewUnit(QStringLiteral("a"), QStringLiteral("beczka"), QStringLiteral("bbl")));
    FTwins.Add(NewUnit(QStringLiteral("b"), QStringLiteral("beczka"), QStringLiteral("bbl")));
    FOther.Add(NewUnit(QStringLiteral("l"), QStringLiteral("litr"), QStringLiteral("l")));
}

void TestUnitsDictionaryFrame::init()
{
    FFrame = std::make_unique<TUnitsDictionaryFrame>();
    // FillUnits reads the table that Units points at, so the pointer is set first.
    FFrame->Units = FVolume->Units.get();
    FFrame->FillUnits();
}

void TestUnitsDictionaryFrame::cleanup()
{
    FFrame.reset();
}

void TestUnitsDictionaryFrame::listsVolumeUnitsInTableOrderWithNothingSelected()
{
    const QStringList expected{
        QStringLiteral("mikrolitr (μl)"),
        QStringLiteral("mililitr (ml)"),
        QStringLiteral("centylitr (cl)"),
        QStringLiteral("decylitr (dl)"),
        QStringLiteral("litr (l)"),
        QStringLiteral("dekalitr (dal)"),
        QStringLiteral("hektolitr (hl)"),
        QStringLiteral("metr sześcienny (m³)"),
        QStringLiteral("pinta angielska (imp. pt)"),
        QStringLiteral("pinta amerykańska płyny (US liquid pt)"),
        QStringLiteral("pinta amerykańska sypkie (US dry pt)"),
        QStringLiteral("kwarta angielska (imp. qt)"),
        QStringLiteral("kwarta amerykańska płyny (US liquid qt)"),
        QStringLiteral("kwarta amerykańska sypkie (US dry qt)"),
        QStringLiteral("galon angielski (imp. gal)"),
        QStringLiteral("galon amerykański płyny (US liquid gal)"),
        QStringLiteral("galon amerykański sypkie (US dry gal)"),
        QStringLiteral("uncja objętości angielska (imp. fl oz)"),
        QStringLiteral("uncja objętości amerykańska zwycz. (US fl oz customary)"),
        QStringLiteral("uncja objętości amerykańska etykiety (US fl oz labels)"),
    };
    QStringList listed;
    // Collects every entry text in list order, so both the content and the table order are
    // checked.
    for (int i = 0; i < FFrame->controls()->CBUnits->count(); ++i)
        listed << FFrame->controls()->CBUnits->itemText(i);
    QCOMPARE(listed, expected);
    // -1 means the combo box has no current item after filling.
    QCOMPARE(FFrame->controls()->CBUnits->currentIndex(), -1);
    QCOMPARE(FFrame->GetSelectedUnit(), nullptr);

    TUnit *gallon = FVolume->Units->FindBySysId(QStringLiteral("imp_gal"));
    FFrame->SelectUnit(gallon);
    QCOMPARE(FFrame->GetSelectedUnit(), gallon);
    QCOMPARE(FFrame->controls()->CBUnits->currentText(), QStringLiteral("galon angielski (imp. gal)"));
}

void TestUnitsDictionaryFrame::selectsByUnitNotByText()
{
    FFrame->Units = &FTwins;
    FFrame->FillUnits();
    // The two entries read the same, so only selecting by unit, not by text, can tell them apart.
    QCOMPARE(FFrame->controls()->CBUnits->itemText(0), FFrame->controls()->CBUnits->itemText(1));

    FFrame->SelectUnit(FTwins.Items(1));
    // Selecting the second twin must give index 1, while a search by text would stop at index 0.
    QCOMPARE(FFrame->controls()->CBUnits->currentIndex(), 1);
    QCOMPARE(FFrame->GetSelectedUnit(), FTwins.Items(1));
    FFrame->SelectUnit(FTwins.Items(0));
    QCOMPARE(FFrame->GetSelectedUnit(), FTwins.Items(0));
}

void TestUnitsDictionaryFrame::keepsSelectionForUnknownOrNullUnit_data()
{
    QTest::addColumn<bool>("null");
    QTest::newRow("null") << true;
    QTest::newRow("unit of another table with the same sysId") << false;
}

void TestUnitsDictionaryFrame::keepsSelectionForUnknownOrNullUnit()
{
    QFETCH(bool, null);
    TUnit *litre = FVolume->Units->FindBySysId(QStringLiteral("l"));
    FFrame->SelectUnit(litre);

    // FOther's litre has the sysId of the selected volume unit but is another object; like null,
    // it must leave the selection as it was.
    FFrame->SelectUnit(null ? nullptr : FOther.Items(0));
    QCOMPARE(FFrame->GetSelectedUnit(), litre);
}

void TestUnitsDictionaryFrame::refillingClearsSelection()
{
    FFrame->SelectUnit(FVolume->Units->FindBySysId(QStringLiteral("ml")));
    // Refilling from the same table keeps every entry but forgets the selection.
    FFrame->FillUnits();
    QCOMPARE(FFrame->controls()->CBUnits->count(), FVolume->Units->Count());
    QCOMPARE(FFrame->GetSelectedUnit(), nullptr);

    // A null table gives an empty list and no selection.
    FFrame->Units = nullptr;
    FFrame->FillUnits();
    QCOMPARE(FFrame->controls()->CBUnits->count(), 0);
    QCOMPARE(FFrame->GetSelectedUnit(), nullptr);
}

void TestUnitsDictionaryFrame::notifiesOnlyUsersChoice()
{
    // The spy is attached before any call, so every emission is counted.
    QSignalSpy selected(FFrame.get(), &TUnitsDictionaryFrame::unitSelected);
    FFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(FFrame.get()));

    FFrame->SelectUnit(FVolume->Units->FindBySysId(QStringLiteral("l")));
    FFrame->FillUnits();
    FFrame->SelectUnit(FVolume->Units->FindBySysId(QStringLiteral("l")));
    // Program calls to SelectUnit and FillUnits emit nothing, even when the same unit is selected
    // again.
    QVERIFY(selected.isEmpty());

    // From litre, Down moves to dekalitr, which is emitted exactly once as the signal's argument.
    QTest::keyClick(FFrame->controls()->CBUnits, Qt::Key_Down);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<TUnit *>(), FVolume->Units->FindBySysId(QStringLiteral("dal")));
    QCOMPARE(FFrame->GetSelectedUnit(), FVolume->Units->FindBySysId(QStringLiteral("dal")));
}

void TestUnitsDictionaryFrame::usersChoiceWithNothingConnectedOnlySelects()
{
    FFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(FFrame.get()));
    FFrame->SelectUnit(FVolume->Units->FindBySysId(QStringLiteral("l")));

    // With no slot connected the key still changes the selection: Up from litre gives decylitr.
    QTest::keyClick(FFrame->controls()->CBUnits, Qt::Key_Up);
    QCOMPARE(FFrame->GetSelectedUnit(), FVolume->Units->FindBySysId(QStringLiteral("dl")));
}

void TestUnitsDictionaryFrame::listFollowsFrameWidth()
{
    FFrame->setGeometry(0, 0, 186, 28);
    FFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(FFrame.get()));
    // The frame is 28 high, but the list takes the full 186 width at a height of 22.
    QCOMPARE(FFrame->controls()->CBUnits->geometry(), QRect(0, 0, 186, 22));
}

QTEST_MAIN(TestUnitsDictionaryFrame)
#include "tst_unitsdictionaryframe.moc"
