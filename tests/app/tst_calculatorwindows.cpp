// The window program started for real, built so that a window made after the main window is on
// screen cannot be made: the program ends as a failed start-up does, with the error box and exit
// code 0, and does not go on with a window missing.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

class TestCalculatorWindows : public QObject
{
    Q_OBJECT

private slots:
    void windowThatCannotBeMadeEndsTheProgramAsAFailedStartUp();
};

void TestCalculatorWindows::windowThatCannotBeMadeEndsTheProgramAsAFailedStartUp()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/windowprobe-failing-preview"), {});
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The probe writes every message box it closes, and the main window if it is still there to close.
    const QStringList shown = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(shown, QStringList{QStringLiteral("message: Za mało pamięci, aby dokończyć tę czynność.")});
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCalculatorWindows)
#include "tst_calculatorwindows.moc"
