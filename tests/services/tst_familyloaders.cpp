// The loaders of geometrics.so, imagelib.so and quickpdf.so: what start-up sees when a module is
// missing, is no module, or lacks one entry point, and the pointers once a load succeeds.
#include "geometricslib.h"
#include "imagelibrary.h"
#include "quickpdflib.h"

#include "exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <numbers>

namespace {

using TLoader = std::function<void(const QByteArray &)>;

// Any name other than the first two falls through to InitQuickPDF.
TLoader Loader(const QString &module)
{
    if (module == "geometrics.so")
        return InitGeometricsLib;
    if (module == "imagelib.so")
        return InitImageLib;
    return InitQuickPDF;
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Besides the three loaded flags, this samples one or two entry-point pointers per module. A
// failed load must leave all of them cleared, not only the flag.
bool NoneLoaded()
{
    return !GeometricsLibLoaded() && !ImageLibLoaded() && !QuickPDFLoaded() && !Geom_RectWidth &&
           !Geom_NormalizeDoublePrecisionSet && !ImageLib_ContextBitmap_Create && !QuickPDFLibraryVersion;
}

} // namespace

class TFamilyLoadersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedLoadsRaiseTheirMessage_data();
    void failedLoadsRaiseTheirMessage();
    void loadsEveryModuleBesideTheProgram();

private:
    // Holds a text file named geometrics.so. The missing/ subfolder is never created, so every
    // path inside it is absent.
    QTemporaryDir FFolder;
};

void TFamilyLoadersTest::initTestCase()
{
    QVERIFY(FFolder.isValid());
    QFile notAModule(FFolder.filePath(QStringLiteral("geometrics.so")));
    QVERIFY(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("This is a text file, not a module.\n");
}

void TFamilyLoadersTest::failedLoadsRaiseTheirMessage_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // The expected message carries a trailing period only when the file loads but lacks an entry
    // point: the lacking builds and imagelib.so standing in for geometrics.so. A missing file, an
    // empty path or a text file gives the message without the period.
    const QString lacking = ProgramFolder() + QStringLiteral("family-lacking/");
    const QString missing = FFolder.filePath(QStringLiteral("missing/"));
    for (const QString module : {"geometrics.so", "imagelib.so", "quickpdf.so"}) {
        const QString message = QStringLiteral("Cannot initialize ") + module;
        QTest::addRow("%s missing", qPrintable(module)) << module << missing + module << message;
        QTest::addRow("%s empty path", qPrintable(module)) << module << QString() << message;
        // Built from the same sources with only the last name of the list hidden, one that is never called.
        QTest::addRow("%s lacking one name", qPrintable(module)) << module << lacking + module << message + ".";
    }
    QTest::newRow("text file in place of the module")
        << "geometrics.so" << FFolder.filePath(QStringLiteral("geometrics.so")) << "Cannot initialize geometrics.so";
    QTest::newRow("another family module") << "geometrics.so" << ProgramFolder() + QStringLiteral("imagelib.so")
                                           << "Cannot initialize geometrics.so.";
}

void TFamilyLoadersTest::failedLoadsRaiseTheirMessage()
{
    QFETCH(QString, module);
    QFETCH(QString, path);
    QFETCH(QString, message);

    QString raised;
    try {
        // QFile::encodeName turns the path into the local 8-bit file name the initializers take.
        Loader(module)(QFile::encodeName(path));
    } catch (const Exception &error) {
        raised = error.Message();
    }
    QCOMPARE(raised, message);
    // Nothing half-loaded stays behind.
    QVERIFY(NoneLoaded());
}

void TFamilyLoadersTest::loadsEveryModuleBesideTheProgram()
{
    InitGeometricsLib(QFile::encodeName(ProgramFolder() + QStringLiteral("geometrics.so")));
    InitImageLib(QFile::encodeName(ProgramFolder() + QStringLiteral("imagelib.so")));
    InitQuickPDF(QFile::encodeName(ProgramFolder() + QStringLiteral("quickpdf.so")));
    QVERIFY(GeometricsLibLoaded() && ImageLibLoaded() && QuickPDFLoaded());

    // Every pointer is set and each one is the entry point of its own name.
#define KALK_TEST_POINTER_SET(name) QVERIFY2(name != nullptr, #name);
    // Each list macro applies KALK_TEST_POINTER_SET to every entry-point name of its module.
    // QVERIFY2 then reports the failing name itself.
    KALK_GEOMETRICS_ENTRY_POINTS(KALK_TEST_POINTER_SET)
    KALK_IMAGELIB_ENTRY_POINTS(KALK_TEST_POINTER_SET)
    KALK_QUICKPDF_ENTRY_POINTS(KALK_TEST_POINTER_SET)
#undef KALK_TEST_POINTER_SET
    const GEOM_RECT page{0, 0, 99, 49};
    // The rectangle's right and bottom edges count inclusively: 0 to 99 gives width 100, and 0 to
    // 49 gives height 50.
    QCOMPARE(Geom_RectWidth(&page), 100);
    QCOMPARE(Geom_RectHeight(&page), 50);
    // The conversion must hit std::numbers::pi, compared with QCOMPARE's fuzzy double comparison.
    QCOMPARE(Geom_DegToRad(180.0), std::numbers::pi);
    QCOMPARE(ImageLib_GrayColor(0x0000FF00), 0x00969696u);
    QCOMPARE(ImageLib_GetJpegQuality(), uint8_t{75});
    QCOMPARE(QByteArray(QuickPDFLibraryVersion()), QByteArray("1.0"));
}

QTEST_GUILESS_MAIN(TFamilyLoadersTest)
#include "tst_familyloaders.moc"
