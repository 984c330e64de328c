/*
 * Tests Calculate and UnitsRelationText without widgets. Calculate reads the typed text in the
 * Polish locale and returns the rewritten source and destination texts along with the conversion.
 * It refuses non-positive values through its Accepted flag, and refuses out-of-range values,
 * zero-size destinations and missing units by throwing Exception. UnitsRelationText formats the
 * factor between two units as "1 a = f b". The real volume table serves ordinary cases, and a
 * fixture table with special units serves the edge cases.
 */
#include "conversioncalculation.h"

#include "numbertext.h"
#include "strconvlib.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace Unitsconverter;

class TestConversionCalculation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void convertsTypedValue_data();
    void convertsTypedValue();
    void refusesZeroOrNegativeValue_data();
    void refusesZeroOrNegativeValue();
    void letsConversionErrorThrough();
    void refusesWhatCannotBeShown_data();
    void refusesWhatCannotBeShown();
    void refusesMissingUnit();
    void describesUnitsRelation_data();
    void describesUnitsRelation();

private:
    TUnit *Volume(const char *sysId) const { return FVolume->Units->FindBySysId(QString::fromUtf8(sysId)); }
    TUnit *Fixture(const char *sysId) const { return FFixture->Units->FindBySysId(QString::fromUtf8(sysId)); }

    std::unique_ptr<TVolumeUnitsConverter> FVolume;
    // Loaded from a fixture resource whose units zero, huge, tiny, polish-only and english-only
    // cover the edge cases below.
    std::unique_ptr<TUnitsConverter> FFixture;
};

void TestConversionCalculation::initTestCase()
{
    InitStrConv(QCoreApplication::applicationDirPath().toLocal8Bit() + "/strconv.so");
    FVolume = std::make_unique<TVolumeUnitsConverter>();
    FFixture = std::make_unique<TUnitsConverter>();
    FFixture->LoadFromResource("fixtures/labels-and-zero-size.json");
}

void TestConversionCalculation::init()
{
    // Set before each test because reading and formatting follow the default locale; the C locale
    // is restored at the end.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

void TestConversionCalculation::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestConversionCalculation::convertsTypedValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<QByteArray>("dst");
    QTest::addColumn<QString>("srcText");
    QTest::addColumn<QString>("dstText");

    // Rows: 10 × 4,54609 = 45,4609; 1000 ml = 1 l; the point is dropped, so 1.5 reads as 15 and 15
    // l = 15000 ml; 2500 ml = 2,5 l.
    QTest::newRow("10 imp. gal") << "10" << QByteArray("imp_gal") << QByteArray("l") << "10" << "45,4609";
    QTest::newRow("blank inside the value") << "1 000" << QByteArray("ml") << QByteArray("l") << "1000" << "1";
    QTest::newRow("point dropped in a comma locale") << "1.5" << QByteArray("l") << QByteArray("ml") << "15"
                                                     << "15000";
    QTest::newRow("exponent") << "2,5e3" << QByteArray("ml") << QByteArray("l") << "2500" << "2,5";
    // Small values switch to scientific notation, so 0,00001 comes out as 1E-5 in both fields.
    QTest::newRow("very small value shown in scientific notation") << "0,00001" << QByteArray("l")
                                                                   << QByteArray("l") << "1E-5" << "1E-5";
    QTest::newRow("imp. gal in US gal") << "1" << QByteArray("imp_gal") << QByteArray("us_liquid_gal") << "1"
                                        << "1,20094992550486";
    // 2,3e-308 lies just above the smallest normal double, about 2,225e-308, so it is accepted;
    // compare the refused 2,2e-308 below.
    QTest::newRow("smallest normal source and result") << "2,3e-308" << QByteArray("l") << QByteArray("l")
                                                       << "2,3E-308" << "2,3E-308";
}

void TestConversionCalculation::convertsTypedValue()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, src);
    QFETCH(QByteArray, dst);
    QFETCH(QString, srcText);
    QFETCH(QString, dstText);

    const TCalculation result = Calculate(*FVolume, text, Volume(src), Volume(dst));
    QVERIFY(result.Accepted);
    QCOMPARE(result.SrcText, srcText);
    QCOMPARE(result.DstText, dstText);
    QCOMPARE(result.Conversion.SrcUnit, Volume(src));
    QCOMPARE(result.Conversion.DstUnit, Volume(dst));
    // The conversion holds exactly the value read from the text.
    QVERIFY(result.Conversion.SrcValue == result.SrcValue);
    // FormatNumber with -1 reproduces DstText from the stored destination value.
    QCOMPARE(FormatNumber(result.Conversion.DstValue, -1), dstText);
}

void TestConversionCalculation::refusesZeroOrNegativeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("srcText");

    // Every row is refused with destination text 0, and the source text shows how the value was
    // read: no digits as 0, negative zero as 0, 1e-400 underflows to 0 and -1e400 overflows to
    // -INF.
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("no digits") << "abc" << "0";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("negative") << "-3" << "-3";
    QTest::newRow("negative zero") << "-0,0" << "0";
    QTest::newRow("below double range") << "1e-400" << "0";
    QTest::newRow("negative beyond double range") << "-1e400" << "-INF";
}

void TestConversionCalculation::refusesZeroOrNegativeValue()
{
    QFETCH(QString, text);
    QFETCH(QString, srcText);

    const TCalculation result = Calculate(*FVolume, text, Volume("imp_gal"), Volume("l"));
    // The refusal comes through the Accepted flag, not an exception, unlike the refusals tested
    // further down.
    QVERIFY(!result.Accepted);
    QCOMPARE(result.SrcText, srcText);
    QCOMPARE(result.DstText, QStringLiteral("0"));
    QCOMPARE(NonPositiveValueMessage(), QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową."));
}

void TestConversionCalculation::letsConversionErrorThrough()
{
    try {
        // 1e- has an exponent with no digits; the EConvertError this raises leaves Calculate
        // unchanged.
        Calculate(*FVolume, QStringLiteral("1e-"), Volume("imp_gal"), Volume("l"));
        QFAIL("no conversion error");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), QStringLiteral("'-' is not a valid integer value"));
    }
}

void TestConversionCalculation::refusesWhatCannotBeShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<QByteArray>("dst");
    QTest::addColumn<QString>("message");

    // The zero unit has size 0 in the fixture, and the message names it by its label.
    QTest::newRow("destination of size 0") << "10" << QByteArray("l") << QByteArray("zero")
                                           << "Nie można przeliczyć na jednostkę „zerowa (z)”: jej wielkość w tabeli "
                                              "jednostek wynosi 0.";
    QTest::newRow("source beyond double range") << "1e400" << QByteArray("l") << QByteArray("l")
                                                << "Wartość źródłowa jest zbyt duża.";
    // 1e300 from huge to tiny overflows the double range, and the reverse direction below falls
    // under the normal range.
    QTest::newRow("result beyond double range") << "1e300" << QByteArray("huge") << QByteArray("tiny")
                                                << "Wynik przeliczenia jest zbyt duży.";
    // Subnormal doubles hold only a few true digits of the 15 shown.
    QTest::newRow("source below the normal range") << "1e-320" << QByteArray("l") << QByteArray("l")
                                                   << "Wartość źródłowa jest zbyt mała.";
    // 2,2e-308 is just under the smallest normal double, so even a value this close to it is
    // refused.
    QTest::newRow("source just below the normal range") << "2,2e-308" << QByteArray("l") << QByteArray("l")
                                                        << "Wartość źródłowa jest zbyt mała.";
    QTest::newRow("result below the normal range") << "1e-300" << QByteArray("tiny") << QByteArray("huge")
                                                   << "Wynik przeliczenia jest zbyt mały.";
}

void TestConversionCalculation::refusesWhatCannotBeShown()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, src);
    QFETCH(QByteArray, dst);
    QFETCH(QString, message);

    try {
        Calculate(*FFixture, text, Fixture(src), Fixture(dst));
        QFAIL("the calculation was accepted");
    } catch (const Exception &e) {
        QCOMPARE(e.Message(), message);
    }
}

void TestConversionCalculation::refusesMissingUnit()
{
    // A null source or destination unit throws even with a valid value.
    QVERIFY_THROWS_EXCEPTION(Exception, Calculate(*FVolume, QStringLiteral("1"), nullptr, Volume("l")));
    QVERIFY_THROWS_EXCEPTION(Exception, Calculate(*FVolume, QStringLiteral("1"), Volume("l"), nullptr));
}

void TestConversionCalculation::describesUnitsRelation_data()
{
    QTest::addColumn<bool>("volume");
    QTest::addColumn<QByteArray>("src");
    QTest::addColumn<QByteArray>("dst");
    QTest::addColumn<QString>("relation");

    QTest::newRow("default units") << true << QByteArray("imp_gal") << QByteArray("l") << "1 imp. gal = 4,54609 l";
    QTest::newRow("swapped") << true << QByteArray("l") << QByteArray("imp_gal")
                             << "1 l = 0,219969248299088 imp. gal";
    // 1 μl = 1E-9 m³: a factor this small is shown in scientific notation.
    QTest::newRow("scientific factor") << true << QByteArray("ul") << QByteArray("m3") << "1 μl = 1E-9 m³";
    QTest::newRow("no symbol: Polish name") << false << QByteArray("polish-only") << QByteArray("l")
                                            << "1 beczka = 150 l";
    // With neither a symbol nor a Polish name the label is empty, leaving two blanks before the
    // equals sign.
    QTest::newRow("no symbol and no Polish name: empty label") << false << QByteArray("english-only")
                                                               << QByteArray("l") << "1  = 150 l";
    // A source of size 0 gives factor 0, but a zero-size destination has no factor and shows "?".
    QTest::newRow("source of size 0") << false << QByteArray("zero") << QByteArray("l") << "1 z = 0 l";
    QTest::newRow("destination of size 0 has no factor") << false << QByteArray("l") << QByteArray("zero")
                                                         << "1 l = ? z";
    // A factor that overflows the double range is also shown as "?".
    QTest::newRow("factor beyond double range") << false << QByteArray("huge") << QByteArray("tiny")
                                                << "1 H = ? t";
}

void TestConversionCalculation::describesUnitsRelation()
{
    QFETCH(bool, volume);
    QFETCH(QByteArray, src);
    QFETCH(QByteArray, dst);
    QFETCH(QString, relation);

    const TUnit *srcUnit = volume ? Volume(src) : Fixture(src);
    const TUnit *dstUnit = volume ? Volume(dst) : Fixture(dst);
    // Guards against a wrong sysId, since dereferencing null would crash the run instead of
    // failing this row.
    QVERIFY(srcUnit && dstUnit);
    QCOMPARE(UnitsRelationText(*srcUnit, *dstUnit), relation);
}

QTEST_GUILESS_MAIN(TestConversionCalculation)
#include "tst_conversioncalculation.moc"
