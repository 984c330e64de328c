// The command-line front, run as the real program.
#include "../faultplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
    QByteArray RawOut;
};

QProcessEnvironment ProgramEnvironment(const QString &locale, const QStringList &settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

TRun RunProgram(const QStringList &arguments, const QString &locale = QStringLiteral("pl_PL.UTF-8"),
               const QStringList &settings = {})
{
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment(locale, settings));
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kalkulator-objetosci"), arguments);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.RawOut = process.readAllStandardOutput();
    run.Out = QString::fromUtf8(run.RawOut);
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The process has a file of folder open (not the folder itself): the file it is writing.
bool HoldsFileIn(qint64 pid, const QString &folder)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    for (const QString &fd : QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t size = ::readlink(QFile::encodeName(descriptors + u'/' + fd).constData(), target, sizeof target);
        if (size > 0 && QByteArray(target, size).startsWith(prefix))
            return true;
    }
    return false;
}

QStringList AllEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An X display number with no server behind it: no socket file, lock file or abstract socket.
QString UnusedDisplay()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int number = 99;; ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (!QFile::exists(socket) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !listening.contains(socket.toUtf8() + '\n'))
            return QStringLiteral(":%1").arg(number);
    }
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void convertsAndPrintsTheDestinationField_data();
    void convertsAndPrintsTheDestinationField();
    void rejectsBadInputOnStandardError_data();
    void rejectsBadInputOnStandardError();
    void wrongUsageExitsWithTwo_data();
    void wrongUsageExitsWithTwo();
    void helpPrintsUsage();
    void versionPrintsTheProjectVersion();
    void listsTheTwentyUnitsInTableOrder();
    void writesTheReportMarkupWithCrLf();
    void markupFixtureIsWhatTheProgramWrites();
    void writesTheReportAsOnePagePdf();
    void failedPdfWriteExitsWithOneAndLeavesNoFile_data();
    void failedPdfWriteExitsWithOneAndLeavesNoFile();
    void interruptedPdfWriteLeavesNoTemporaryFile_data();
    void interruptedPdfWriteLeavesNoTemporaryFile();
    void windowWithoutAWorkingDisplayEndsWithOneLine_data();
    void windowWithoutAWorkingDisplayEndsWithOneLine();
    void reportNeedsNoDisplayWhateverTheEnvironmentSays_data();
    void reportNeedsNoDisplayWhateverTheEnvironmentSays();
};

void TestCommandLine::convertsAndPrintsTheDestinationField_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("gallons to litres, Polish") << QStringList{"10", "imp_gal", "l"} << "pl_PL.UTF-8" << "45,4609";
    QTest::newRow("letter case ignored") << QStringList{"10", "IMP_GAL", "L"} << "pl_PL.UTF-8" << "45,4609";
    QTest::newRow("point locale") << QStringList{"10", "imp_gal", "l"} << "en_US.UTF-8" << "45.4609";
    QTest::newRow("forgiving reader") << QStringList{"1 000", "ml", "l"} << "pl_PL.UTF-8" << "1";
    QTest::newRow("exponent form") << QStringList{"0,00001", "l", "l"} << "pl_PL.UTF-8" << "1E-5";
    QTest::newRow("gallon to US gallon") << QStringList{"1", "imp_gal", "us_liquid_gal"} << "pl_PL.UTF-8"
                                         << "1,20094992550486";
    QTest::newRow("options before values") << QStringList{"--", "2,5e3", "ml", "l"} << "pl_PL.UTF-8" << "2,5";
}

void TestCommandLine::convertsAndPrintsTheDestinationField()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    const TRun run = RunProgram(arguments, locale);
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, expected + QLatin1Char('\n'));
}

void TestCommandLine::rejectsBadInputOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString nonPositive = QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową.\n");
    QTest::newRow("zero") << QStringList{"0", "l", "ml"} << nonPositive;
    QTest::newRow("no digits") << QStringList{"abc", "l", "ml"} << nonPositive;
    QTest::newRow("negative after --") << QStringList{"--", "-3", "l", "ml"} << nonPositive;
    QTest::newRow("lone minus signs") << QStringList{"--", "--", "l", "ml"}
                                     << QStringLiteral("'-' is not a valid integer value.\n");
    QTest::newRow("unknown source unit") << QStringList{"1", "barrel", "ml"}
                                         << QStringLiteral("Nieznana jednostka: \"barrel\". Listę jednostek wypisuje opcja --list.\n");
    QTest::newRow("unknown destination unit") << QStringList{"1", "l", ""}
                                              << QStringLiteral("Nieznana jednostka: \"\". Listę jednostek wypisuje opcja --list.\n");
    QTest::newRow("value below the normal range") << QStringList{"1e-320", "l", "ml"}
                                                  << QStringLiteral("Wartość źródłowa jest zbyt mała.\n");
    QTest::newRow("result below the normal range") << QStringList{"1e-307", "ml", "m3"}
                                                   << QStringLiteral("Wynik przeliczenia jest zbyt mały.\n");
    // Pasted text is quoted by its first 40 characters only.
    QTest::newRow("100,000-digit value") << QStringList{QString(100000, u'9'), "l", "ml"}
                                         << "'" + QString(40, u'9') + "\u2026' is not a valid integer value.\n";
    QTest::newRow("long unknown unit") << QStringList{"1", QString(5000, u'x'), "ml"}
                                       << "Nieznana jednostka: \"" + QString(40, u'x')
                                              + "\u2026\". Listę jednostek wypisuje opcja --list.\n";
}

void TestCommandLine::rejectsBadInputOnStandardError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const TRun run = RunProgram(arguments);
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Out, QString());
    QCOMPARE(run.Err, message);
}

void TestCommandLine::wrongUsageExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("two values") << QStringList{"10", "l"};
    QTest::newRow("four values") << QStringList{"10", "l", "ml", "dl"};
    QTest::newRow("negative value without --") << QStringList{"-5", "l", "ml"};
    QTest::newRow("unknown option") << QStringList{"10", "l", "ml", "--fast"};
    QTest::newRow("pdf without a file") << QStringList{"10", "l", "ml", "--pdf"};
    QTest::newRow("two outputs") << QStringList{"10", "l", "ml", "--markup", "--print"};
    QTest::newRow("list with values") << QStringList{"--list", "10"};
}

void TestCommandLine::wrongUsageExitsWithTwo()
{
    QFETCH(QStringList, arguments);

    const TRun run = RunProgram(arguments);
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QString());
    QVERIFY2(run.Err.contains(QStringLiteral("Użycie:")), qPrintable(run.Err));
}

void TestCommandLine::helpPrintsUsage()
{
    const TRun run = RunProgram({QStringLiteral("--help")});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(run.Out.startsWith(QStringLiteral("Użycie:")));
    QCOMPARE(run.Err, QString());
}

void TestCommandLine::versionPrintsTheProjectVersion()
{
    const TRun run = RunProgram({QStringLiteral("--version")});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, QString::fromUtf8("kalkulator-objetosci " KALK_PROJECT_VERSION "\n"));
    QCOMPARE(run.Err, QString());
    QVERIFY(RunProgram({QStringLiteral("--help")}).Out.contains(QStringLiteral("--version")));
}

void TestCommandLine::listsTheTwentyUnitsInTableOrder()
{
    const TRun run = RunProgram({QStringLiteral("--list")});
    QCOMPARE(run.ExitCode, 0);
    const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QStringLiteral("ul\tmikrolitr (μl)"));
    QVERIFY(lines.contains(QStringLiteral("m3\tmetr sześcienny (m³)")));
    QCOMPARE(lines.at(14), QStringLiteral("imp_gal\tgalon angielski (imp. gal)"));
    QCOMPARE(lines.last(), QStringLiteral("us_fl_oz_labels\tuncja objętości amerykańska etykiety (US fl oz labels)"));
}

void TestCommandLine::writesTheReportMarkupWithCrLf()
{
    const TRun run = RunProgram({QStringLiteral("1"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                 QStringLiteral("--markup")});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(run.RawOut.startsWith("<document><head><title>Konwersja jednostek obj\xc4\x99to\xc5\x9b\x63i</title>\r\n"));
    QVERIFY(run.RawOut.endsWith("</body></document>\r\n"));
    QVERIFY(run.RawOut.contains("<p>Przelicznik: 1 imp. gal = 4,54609 l</p>\r\n"));
    QCOMPARE(run.RawOut.count("\r\n"), 14);
    QCOMPARE(run.RawOut.count('\n'), 14);
}

// The preview and printing tests read the program's own report from a fixture; it must stay byte for
// byte what the program writes, but for the moment of generation.
void TestCommandLine::markupFixtureIsWhatTheProgramWrites()
{
    QFile fixture(QStringLiteral(KALK_MARKUP_FIXTURE));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const TRun run = RunProgram({QStringLiteral("1"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                 QStringLiteral("--markup")});
    QCOMPARE(run.ExitCode, 0);
    const QRegularExpression moment(QStringLiteral("(Data i czas wygenerowania dokumentu: )[^<]*"));
    const auto withoutMoment = [&](const QByteArray &markup) {
        return QString::fromUtf8(markup).replace(moment, QStringLiteral("\\1…"));
    };
    QCOMPARE(withoutMoment(run.RawOut), withoutMoment(fixture.readAll()));
}

void TestCommandLine::writesTheReportAsOnePagePdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("raport.pdf"));
    const TRun run = RunProgram({QStringLiteral("10"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                 QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, QStringLiteral("45,4609\n"));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Title:\\s+Konwersja jednostek objętości\\n"))),
             qPrintable(text));
}

void TestCommandLine::failedPdfWriteExitsWithOneAndLeavesNoFile_data()
{
    AddFaultPlaceRows();
}

void TestCommandLine::failedPdfWriteExitsWithOneAndLeavesNoFile()
{
    QFETCH(TFaultPlaceKind, kind);
    QFETCH(QString, reason);

    const TFaultPlace place(kind);
    if (!place.Unavailable.isEmpty())
        QSKIP(qPrintable(place.Unavailable));
    const TRun run = RunProgram({QStringLiteral("10"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                 QStringLiteral("--pdf"), place.Target});
    QCOMPARE(run.ExitCode, 1);
    // The result itself is still told.
    QCOMPARE(run.Out, QStringLiteral("45,4609\n"));
    QVERIFY2(run.Err.startsWith(QStringLiteral("Nie można zapisać pliku „")), qPrintable(run.Err));
    QVERIFY2(run.Err.contains(reason), qPrintable(run.Err));
    QVERIFY2(run.Err.contains(place.Target.section(u'/', -1)), qPrintable(run.Err));
    QCOMPARE(run.Err.count(u'\n'), 1);
    // Nothing half-written under the name, no temporary file left beside it, an earlier file kept.
    QCOMPARE(place.Entries(), place.Expected());
    QVERIFY(place.OldReportKept());
}

void TestCommandLine::interruptedPdfWriteLeavesNoTemporaryFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("replacing"); // an earlier report stands at the name

    QTest::newRow("SIGTERM, new file") << int(SIGTERM) << false;
    QTest::newRow("SIGTERM, replacing a file") << int(SIGTERM) << true;
    QTest::newRow("SIGINT") << int(SIGINT) << true;
    QTest::newRow("SIGHUP") << int(SIGHUP) << true;
    QTest::newRow("SIGKILL, new file") << int(SIGKILL) << false;
    QTest::newRow("SIGKILL, replacing a file") << int(SIGKILL) << true;
}

// The signal arrives while the program holds a file of the target's folder open: it is writing the
// report. Whatever ends it then leaves the folder as it was.
void TestCommandLine::interruptedPdfWriteLeavesNoTemporaryFile()
{
    QFETCH(int, signal);
    QFETCH(bool, replacing);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("raport.pdf"));
    if (replacing)
        QVERIFY(WriteAll(pdf, "an earlier report"));
    const QStringList before = AllEntries(folder.path());

    // The moment is caught from outside, and a quick run may end before it is seen: a few tries.
    bool interrupted = false;
    for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
        QProcess process;
        process.setProcessEnvironment(ProgramEnvironment(QStringLiteral("pl_PL.UTF-8"), {}));
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kalkulator-objetosci"),
                      {QStringLiteral("10"), QStringLiteral("imp_gal"), QStringLiteral("l"), QStringLiteral("--pdf"), pdf});
        QVERIFY(process.waitForStarted());
        const qint64 pid = process.processId();
        while (!interrupted && process.state() == QProcess::Running) {
            if (HoldsFileIn(pid, folder.path()))
                interrupted = ::kill(pid_t(pid), signal) == 0;
            else
                process.waitForFinished(0);
        }
        if (process.state() != QProcess::NotRunning)
            QVERIFY(process.waitForFinished(60000));
        if (!interrupted) {
            QFile::remove(pdf);
            if (replacing)
                QVERIFY(WriteAll(pdf, "an earlier report"));
            continue;
        }
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }
    if (!interrupted)
        QSKIP("every run ended before its write could be interrupted");
    QCOMPARE(AllEntries(folder.path()), before);
    if (replacing)
        QCOMPARE(ReadAll(pdf), QByteArray("an earlier report"));
}

void TestCommandLine::windowWithoutAWorkingDisplayEndsWithOneLine_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("message");

    const QString display = UnusedDisplay();
    QTest::newRow("no display at all") << QStringList()
        << QStringLiteral("Kalkulator objętości potrzebuje ekranu graficznego: nie ustawiono zmiennej DISPLAY, "
                          "WAYLAND_DISPLAY ani QT_QPA_PLATFORM.");
    QTest::newRow("X display without a server") << QStringList{QStringLiteral("DISPLAY=") + display}
        << QStringLiteral("Kalkulator objętości nie może otworzyć okna: ekran „%1” nie odpowiada.").arg(display);
    QTest::newRow("unknown platform") << QStringList{QStringLiteral("QT_QPA_PLATFORM=bogus")}
        << QStringLiteral("Kalkulator objętości nie może otworzyć okna: platforma graficzna „bogus” "
                          "(QT_QPA_PLATFORM) nie daje się uruchomić.");
    QTest::newRow("X platform without a server")
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + display}
        << QStringLiteral("Kalkulator objętości nie może otworzyć okna: platforma graficzna „xcb” "
                          "(QT_QPA_PLATFORM) nie daje się uruchomić.");
    QTest::newRow("Wayland session without a compositor")
        << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-kalk-none"), QStringLiteral("XDG_RUNTIME_DIR=/tmp")}
        << QStringLiteral("Kalkulator objętości nie może otworzyć okna: ekran „wayland-kalk-none” nie odpowiada.");
}

// Qt aborts (exit 134) when no platform starts; the program says why in one line and exits with 1.
void TestCommandLine::windowWithoutAWorkingDisplayEndsWithOneLine()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, message);

    const TRun run = RunProgram({}, QStringLiteral("pl_PL.UTF-8"), settings);
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, message + u'\n');
    QCOMPARE(run.Out, QString());
}

void TestCommandLine::reportNeedsNoDisplayWhateverTheEnvironmentSays_data()
{
    QTest::addColumn<QStringList>("settings");

    QTest::newRow("unknown platform") << QStringList{QStringLiteral("QT_QPA_PLATFORM=bogus")};
    QTest::newRow("X platform without a server")
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + UnusedDisplay()};
    QTest::newRow("X display without a server") << QStringList{QStringLiteral("DISPLAY=") + UnusedDisplay()};
}

void TestCommandLine::reportNeedsNoDisplayWhateverTheEnvironmentSays()
{
    QFETCH(QStringList, settings);

    const TRun markup = RunProgram({QStringLiteral("1"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                    QStringLiteral("--markup")},
                                   QStringLiteral("pl_PL.UTF-8"), settings);
    QCOMPARE(markup.Err, QString());
    QCOMPARE(markup.ExitCode, 0);
    QVERIFY(markup.RawOut.endsWith("</body></document>\r\n"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("raport.pdf"));
    const TRun written = RunProgram({QStringLiteral("10"), QStringLiteral("imp_gal"), QStringLiteral("l"),
                                     QStringLiteral("--pdf"), pdf},
                                    QStringLiteral("pl_PL.UTF-8"), settings);
    QCOMPARE(written.Err, QString());
    QCOMPARE(written.ExitCode, 0);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
