// A long session in one process: conversions, each with its report, and previews opened and closed
// at 100 % and 500 % in turn. What a closed preview held must go back to the system, so that resident
// memory after the whole session is where it was after the first rounds.
#include "calcdocpreprocessor.h"
#include "conversioncalculation.h"
#include "currentprinter.h"
#include "libraryloader.h"
#include "pageimage.h"
#include "printing.h"
#include "printpreviewform.h"
#include "ui_printpreviewform.h"
#include "unitsconverter.h"
#include "volumecalculator.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr int Conversions = 10000;
constexpr int Previews = 200;
constexpr qint64 Tolerance = qint64(5) << 20;

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

double MiB(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void longSessionGivesPreviewMemoryBack();

private:
    // One round: its share of the conversions, then one preview opened at scale percent and closed.
    void Round(int round, int conversions, int percent);

    std::unique_ptr<Unitsconverter::TVolumeUnitsConverter> FConverter;
    std::unique_ptr<TPrintPreviewWnd> FPreview;
    QList<QByteArray> FScript;
};

void TestSoak::initTestCase()
{
    if (ResidentBytes() < 0)
        QSKIP("no /proc/self/statm here");
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QVERIFY(LoadLibraries());
    InstallCurrentPrinter();
    // The print-to-PDF printer on A4, whatever printers the machine has: the page is the same everywhere.
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setPageSize(QPageSize(QPageSize::A4));
    FConverter = std::make_unique<Unitsconverter::TVolumeUnitsConverter>();
    FPreview = std::make_unique<TPrintPreviewWnd>();
}

void TestSoak::cleanupTestCase()
{
    FPreview.reset();
    FConverter.reset();
    QLocale::setDefault(QLocale::c());
}

void TestSoak::Round(int round, int conversions, int percent)
{
    Unitsconverter::TUnit *src = FConverter->Units->FindBySysId(VolumeCalculator::DefaultSrcSysId());
    Unitsconverter::TUnit *dst = FConverter->Units->FindBySysId(VolumeCalculator::DefaultDstSysId());
    for (int i = 0; i < conversions; ++i) {
        const Unitsconverter::TCalculation calculation =
            Unitsconverter::Calculate(*FConverter, QString::number(round * conversions + i + 1), src, dst);
        QVERIFY(calculation.Accepted);
        MakeConversionDocument(calculation.Conversion, VolumeCalculator::DocTitle(), FScript);
    }

    bool shown = false;
    double drawnScale = 0;
    int drawnWidth = 0;
    QTimer::singleShot(0, FPreview.get(), [&] {
        shown = FPreview->isVisible();
        if (percent != 100) {
            FPreview->controls()->CBScale->setEditText(QString::number(percent) + u'%');
            FPreview->DoSelectScale();
        }
        // The round draws the page at its scale: the memory check is about pages of that size.
        drawnScale = FPreview->Scale();
        drawnWidth = FPreview->Image()->Picture().width();
        FPreview->controls()->BClose->click();
    });
    QCOMPARE(PreviewDocument(FScript, *FPreview), 2);
    QVERIFY(shown);
    QCOMPARE(drawnScale, percent / 100.0);
    QVERIFY2(drawnWidth >= 793 * percent / 100, qPrintable(QString::number(drawnWidth)));
    QCOMPARE(FPreview->Scale(), 1.0);
}

void TestSoak::longSessionGivesPreviewMemoryBack()
{
    QElapsedTimer clock;
    clock.start();
    const int conversionsPerRound = Conversions / Previews;
    // The first two rounds, one at each scale, fill the caches that stay for the whole run (fonts, glyphs).
    Round(0, conversionsPerRound, 100);
    const qint64 afterOne = ResidentBytes();
    Round(1, conversionsPerRound, 500);
    if (QTest::currentTestFailed())
        return;
    const qint64 afterFirst = ResidentBytes();
    for (int round = 2; round < Previews && !QTest::currentTestFailed(); ++round)
        Round(round, conversionsPerRound, round % 2 ? 500 : 100);
    const qint64 afterAll = ResidentBytes();

    qInfo("resident memory after the first round (100 %%) %.1f MiB, after the second (500 %%) %.1f MiB, "
          "after %d conversions and %d previews %.1f MiB; %.1f s",
          MiB(afterOne), MiB(afterFirst), Conversions, Previews, MiB(afterAll), clock.elapsed() / 1000.0);
    QVERIFY2(afterAll - afterFirst <= Tolerance,
             qPrintable(QStringLiteral("%1 MiB more").arg(MiB(afterAll - afterFirst), 0, 'f', 1)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
