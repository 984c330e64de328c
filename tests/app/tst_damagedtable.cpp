// The window program built with a damaged volume table, started for real: the table's message is
// shown in the start-up error box and the program ends without a window, with exit code 0.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

class TestDamagedTable : public QObject
{
    Q_OBJECT

private slots:
    void startUpShowsTableMessageAndEnds_data();
    void startUpShowsTableMessageAndEnds();
};

void TestDamagedTable::startUpShowsTableMessageAndEnds_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("message");

    QTest::newRow("cut short") << "tableprobe-truncated" << "Units converter table is not a valid JSON resource.";
    QTest::newRow("no units member") << "tableprobe-no-units"
                                     << "Units converter JSON resource does not contain expected data.";
    QTest::newRow("sysId repeated in other case") << "tableprobe-repeated-sysid"
                                                  << "Units conversion table item no 1 sysId not unique.";
}

void TestDamagedTable::startUpShowsTableMessageAndEnds()
{
    QFETCH(QString, probe);
    QFETCH(QString, message);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + u'/' + probe, {});
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The probe writes every message box it closes, and the main window if it ever appears.
    const QStringList shown = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(shown, QStringList{QStringLiteral("message: ") + message});
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDamagedTable)
#include "tst_damagedtable.moc"
