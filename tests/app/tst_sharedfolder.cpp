// The real program writing its report into a folder that another user can write to: with two
// local users made for the run (useradd, as root), and as strace sees its calls.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// useradd and userdel are looked up only in these folders, which a user's PATH may not include.
const QStringList SystemFolders{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};

QString Program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kalkulator-objetosci");
}

// Asks for a PDF report at pdf; every run in this file writes its report through these arguments.
QStringList ReportArguments(const QString &pdf)
{
    return {QStringLiteral("10"), QStringLiteral("imp_gal"), QStringLiteral("l"), QStringLiteral("--pdf"), pdf};
}

// Polish locale, because the messages are compared in Polish. The display and session variables
// are removed, so the program runs with no display.
QProcessEnvironment ProgramEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The program's environment under strace: a sanitizer build's leak check cannot run traced.
QProcessEnvironment TracedEnvironment()
{
    QProcessEnvironment environment = ProgramEnvironment();
    // Appends detect_leaks=0, with ':' only when options exist: "abort_on_error=1" becomes
    // "abort_on_error=1:detect_leaks=0", and an empty value becomes "detect_leaks=0".
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    return environment;
}

// Runs a system tool, its output kept out of the test's.
int Execute(const QString &program, const QStringList &arguments)
{
    // Output is left unread; a run over 60 s or one that ends by a signal gives -1.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Filled from getpwnam after useradd, so Uid, Gid and Home are what the system recorded.
struct TLocalUser
{
    QString Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
    QString Home;
};

// Two ordinary users for the run, a victim and an attacker, removed with their home folders at the end.
class TLocalUsers
{
public:
    // Unavailable holds the reason to skip and is set at the first failure, leaving later users
    // unmade. Both names share one random six-digit hex tag, such as kalk-victim-<tag>.
    TLocalUsers()
    {
        if (::geteuid() != 0) {
            Unavailable = QStringLiteral("making local users (useradd) needs root; run the suite as root");
            return;
        }
        const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"), SystemFolders);
        if (useradd.isEmpty()) {
            Unavailable = QStringLiteral("no useradd here");
            return;
        }
        const QString tag = QString::number(QRandomGenerator::global()->bounded(0x100000, 0xffffff), 16);
        for (TLocalUser *user : {&Victim, &Attacker}) {
            const QString role = user == &Victim ? QStringLiteral("victim") : QStringLiteral("attacker");
            const QString name = QStringLiteral("kalk-%1-%2").arg(role, tag);
            // --user-group gives each user a group of its own, which getpwnam reports as pw_gid;
            // the nologin shell blocks logins.
            if (Execute(useradd, {QStringLiteral("--create-home"), QStringLiteral("--user-group"),
                                            QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), name})
                != 0) {
                Unavailable = QStringLiteral("useradd %1 failed").arg(name);
                return;
            }
            // The name is recorded before the lookup, so the destructor removes the account even
            // if getpwnam fails.
            FMade << name;
            const passwd *entry = ::getpwnam(name.toUtf8().constData());
            if (!entry) {
                Unavailable = QStringLiteral("no account entry for %1").arg(name);
                return;
            }
            *user = {name, entry->pw_uid, entry->pw_gid, QString::fromUtf8(entry->pw_dir)};
        }
    }

    // userdel --remove deletes each account made, with its home folder, including those made
    // before a failure.
    ~TLocalUsers()
    {
        const QString userdel = QStandardPaths::findExecutable(QStringLiteral("userdel"), SystemFolders);
        for (const QString &name : FMade)
            Execute(userdel, {QStringLiteral("--remove"), name});
    }

    TLocalUsers(const TLocalUsers &) = delete;
    TLocalUsers &operator=(const TLocalUsers &) = delete;

    TLocalUser Victim;
    TLocalUser Attacker;
    QString Unavailable;

private:
    QStringList FMade;
};

struct TRun
{
    int ExitCode = -1; // also for a crash, or no end within a minute
    QString Err;
};

// Runs the program as user. The modifier runs in the child before exec and drops supplementary
// groups, then the gid, then the uid; after setuid the gid could no longer be changed. On any
// failure the child exits 127 and the program never starts.
TRun RunAs(const TLocalUser &user, const QStringList &arguments)
{
    QProcessEnvironment environment = ProgramEnvironment();
    // HOME, USER, LOGNAME and the working directory all point at the user's own account.
    environment.insert(QStringLiteral("HOME"), user.Home);
    environment.insert(QStringLiteral("USER"), user.Name);
    environment.insert(QStringLiteral("LOGNAME"), user.Name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(user.Home);
    const uid_t uid = user.Uid;
    const gid_t gid = user.Gid;
    process.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
    process.start(Program(), arguments);
    TRun run;
    // A run still going after 60 s returns ExitCode -1 and an empty Err.
    if (!process.waitForFinished(60000))
        return run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A failed lstat gives mode 0, so S_ISREG is false and a missing entry compares as mode 0.
struct stat Lstat(const QString &path)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        entry.st_mode = 0;
    return entry;
}

QStringList Entries(const QString &folder)
{
    // Hidden and system entries are included, so a leftover dot-file, link or pipe is counted; the
    // list is sorted by name so comparisons ignore directory order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A whole PDF file: "%PDF-" at the start and "%%EOF" at the end.
bool IsPdf(const QString &path)
{
    const QByteArray bytes = ReadAll(path);
    // trimmed lets a trailing newline follow "%%EOF".
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// What an strace log (strace -f -y -s 4096) shows done by name in folder: a mode, owner or size
// changed through a name anywhere, a name in folder opened for writing without O_EXCL or O_TMPFILE,
// a rename into folder that does not start from the folder's descriptor.
QStringList ByNameInFolder(const QString &log, const QString &folder)
{
    // One strace -f line: "<pid> <call>(<arguments>", for example "1234 openat(3</tmp/r/out>,
    // \"report.pdf\", O_WRONLY|O_CREAT, 0600) = 4".
    static const QRegularExpression call(QStringLiteral(R"(^\d+\s+(\w+)\((.*)$)"));
    // An optional descriptor (AT_FDCWD or a number) with the path that -y prints in angle
    // brackets, then a quoted path. captured(2) is the descriptor's folder and captured(3) is the
    // path.
    static const QRegularExpression fdAndPath(QStringLiteral(R"((?:(AT_FDCWD|\d+)(?:<([^>]*)>)?, )?"([^"]*)\")"));
    static const QRegularExpression openFlags(QStringLiteral(R"(\b(O_[A-Z_|]+|flags=[A-Z_|]+))"));
    // A relative path is joined to the descriptor's folder: base "/tmp/r/out" and "report.pdf"
    // give "/tmp/r/out/report.pdf", whose parent is folder, so it matches. folder itself also
    // matches.
    const auto inFolder = [&folder](const QString &base, const QString &path) {
        const QString full = QDir::cleanPath(path.startsWith(u'/') ? path : base + u'/' + path);
        return full == folder || QFileInfo(full).path() == folder;
    };

    QStringList found;
    for (const QString &line : log.split(u'\n')) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        const QString arguments = match.captured(2);
        static const QStringList changedByName{"chmod",  "fchmodat", "fchmodat2", "chown",
                                               "lchown", "fchownat", "truncate"};
        // These calls are kept wherever their path points, with no folder check.
        if (changedByName.contains(name)) {
            found << line;
        } else if (name == QLatin1String("open") || name == QLatin1String("openat")
                   || name == QLatin1String("openat2") || name == QLatin1String("creat")) {
            const QRegularExpressionMatch target = fdAndPath.match(arguments);
            if (!target.hasMatch() || !inFolder(target.captured(2), target.captured(3)))
                continue;
            // creat takes no flags, so it counts as O_CREAT|O_TRUNC. For the others, the first
            // flag word in the arguments is used.
            const QString flags = name == QLatin1String("creat") ? QStringLiteral("O_CREAT|O_TRUNC")
                                                                  : openFlags.match(arguments).captured(1);
            const bool writes = flags.contains(QLatin1String("O_WRONLY")) || flags.contains(QLatin1String("O_RDWR"))
                                || flags.contains(QLatin1String("O_CREAT")) || flags.contains(QLatin1String("O_TRUNC"));
            // O_EXCL fails on a name that exists and O_TMPFILE makes an unnamed file, so neither
            // writes through an entry already in folder.
            if (writes && !flags.contains(QLatin1String("O_EXCL")) && !flags.contains(QLatin1String("O_TMPFILE")))
                found << line;
        } else if (name.startsWith(QLatin1String("rename"))) {
            // Every quoted path in a rename is checked. Plain rename counts whenever a path lies
            // in folder; renameat and renameat2 count only for a path resolved from AT_FDCWD.
            QRegularExpressionMatchIterator paths = fdAndPath.globalMatch(arguments);
            while (paths.hasNext()) {
                const QRegularExpressionMatch path = paths.next();
                if (inFolder(path.captured(2), path.captured(3))
                    && (name == QLatin1String("rename") || path.captured(1) == QLatin1String("AT_FDCWD")))
                    found << line;
            }
        }
    }
    // A line matched through two of its paths is kept once.
    found.removeDuplicates();
    return found;
}

// The process the tracer started: the program under strace.
pid_t TracedChild(qint64 tracer)
{
    // Lists the children of the tracer's main thread, separated by spaces; the first is taken. An
    // unreadable or empty file gives 0.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tracer));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(QString::fromLatin1(children.readAll()).section(u' ', 0, 0).toInt());
}

// Starts the program writing report (which exists) under strace, which holds it for 3 s right after
// it gives the new file a second name beside report. Returns that name; "-" when none appeared, an
// empty string when there is no strace.
QString StartHeldAtSecondName(QProcess &process, const QString &report)
{
    // Traces only linkat, sending strace's log to /dev/null, and delays each linkat's return by
    // 3,000,000 µs. The folder is polled about every half millisecond for an entry other than
    // report. A failed start, an early end or 60 s without one give "-".
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return {};
    const QString folder = QFileInfo(report).path();
    process.setProcessEnvironment(TracedEnvironment());
    process.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                      QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=linkat"),
                                      QStringLiteral("-e"), QStringLiteral("inject=linkat:delay_exit=3000000"),
                                      Program()}
                          + ReportArguments(report));
    if (!process.waitForStarted())
        return QStringLiteral("-");
    QElapsedTimer waited;
    waited.start();
    while (process.state() == QProcess::Running && waited.elapsed() < 60000) {
        QStringList entries = Entries(folder);
        entries.removeAll(QFileInfo(report).fileName());
        if (!entries.isEmpty())
            return entries.constFirst();
        // waitForFinished(1) lets QProcess notice the end, so the loop stops when the program
        // exits.
        process.waitForFinished(1);
        QThread::usleep(500);
    }
    return QStringLiteral("-");
}

} // namespace

class TestSharedFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void plantedEntryInStickyFolder_data();
    void plantedEntryInStickyFolder();
    void writesNothingByNameInTheTargetFolder_data();
    void writesNothingByNameInTheTargetFolder();
    void signalWhileTheTemporaryNameExistsRemovesIt_data();
    void signalWhileTheTemporaryNameExistsRemovesIt();
    void swappedTemporaryNameNeverReplacesTheTarget();

private:
    // Made in initTestCase and reset in cleanupTestCase, so the accounts are removed when the run
    // ends.
    std::unique_ptr<TLocalUsers> FUsers;
};

void TestSharedFolder::initTestCase()
{
    FUsers = std::make_unique<TLocalUsers>();
}

void TestSharedFolder::cleanupTestCase()
{
    FUsers.reset();
}

enum class TPlanted { LinkToVictimsFile, LinkToPipe, File };
Q_DECLARE_METATYPE(TPlanted)

void TestSharedFolder::plantedEntryInStickyFolder_data()
{
    // In the first three rows the other user's entry stands in a root-owned sticky folder, and the
    // program refuses it as another user's link or file.
    QTest::addColumn<TPlanted>("planted");
    QTest::addColumn<bool>("byVictim");        // the planted entry is the victim's own; else the attacker's
    QTest::addColumn<bool>("attackersFolder"); // the sticky folder belongs to the attacker; else to root
    QTest::addColumn<QString>("refusal");      // the message's reason; empty when the report is written

    const QString othersLink = QStringLiteral(
        "to dowiązanie symboliczne innego użytkownika w folderze, w którym każdy może tworzyć pliki.");
    QTest::newRow("attacker's link to the victim's file") << TPlanted::LinkToVictimsFile << false << false << othersLink;
    QTest::newRow("attacker's link to a pipe") << TPlanted::LinkToPipe << false << false << othersLink;
    QTest::newRow("attacker's file") << TPlanted::File << false << false
        << QStringLiteral("to plik innego użytkownika w folderze, w którym każdy może tworzyć pliki.");
    // Where the system's rule lets a link be followed, it is replaced like a file: what it names stays.
    QTest::newRow("victim's own link") << TPlanted::LinkToVictimsFile << true << false << QString();
    // The rule lets the folder's owner's link be followed, but the sticky bit keeps it from being replaced.
    QTest::newRow("link of the folder's owner") << TPlanted::LinkToVictimsFile << false << true
                                                << QStringLiteral("nie można zastąpić go nowym plikiem.");
}

// Sets up a sticky folder with an entry planted at the report's name and a 0600 file in the
// victim's home, then runs the program as the victim. The victim's file must be unchanged in every
// row. Either a PDF owned by the victim replaces the entry, or the program exits 1 with the
// expected message and touches nothing.
void TestSharedFolder::plantedEntryInStickyFolder()
{
    QFETCH(TPlanted, planted);
    QFETCH(bool, byVictim);
    QFETCH(bool, attackersFolder);
    QFETCH(QString, refusal);

    if (!FUsers->Unavailable.isEmpty())
        QSKIP(qPrintable(FUsers->Unavailable));
    const TLocalUser &victim = FUsers->Victim;
    const TLocalUser &attacker = FUsers->Attacker;

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString shared = root.path();
    // 01777 makes the temporary folder writable by every user and sticky, as /tmp is.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    if (attackersFolder)
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), attacker.Uid, attacker.Gid), 0);

    const QString important = victim.Home + QStringLiteral("/important.txt");
    const QByteArray notes("the victim's notes, written by hand\n");
    QVERIFY(WriteAll(important, notes));
    QCOMPARE(::chown(QFile::encodeName(important).constData(), victim.Uid, victim.Gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(important).constData(), 0600), 0);

    const TLocalUser &planter = byVictim ? victim : attacker;
    const QString report = shared + QStringLiteral("/report.pdf");
    const QByteArray reportName = QFile::encodeName(report);
    switch (planted) {
    case TPlanted::LinkToVictimsFile:
        QVERIFY(QFile::link(important, report));
        break;
    case TPlanted::LinkToPipe: {
        const QString pipe = shared + QStringLiteral("/pipe");
        // The pipe is handed to planter, so the link and its target have the same owner.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0622), 0);
        QCOMPARE(::chown(QFile::encodeName(pipe).constData(), planter.Uid, planter.Gid), 0);
        QVERIFY(QFile::link(pipe, report));
        break;
    }
    case TPlanted::File:
        QVERIFY(WriteAll(report, "the attacker's file"));
        // 0666 lets any user write the planted file.
        QCOMPARE(::chmod(reportName.constData(), 0666), 0);
        break;
    }
    // lchown changes the entry itself, so a link is owned by planter whatever its target.
    QCOMPARE(::lchown(reportName.constData(), planter.Uid, planter.Gid), 0);
    const struct stat before = Lstat(report);
    const QString linkBefore = QFile::symLinkTarget(report);
    const QStringList entriesBefore = Entries(shared);

    const TRun run = RunAs(victim, ReportArguments(report));

    // Whatever happens, the victim's file is as it was.
    QCOMPARE(ReadAll(important), notes);
    const struct stat kept = Lstat(important);
    QCOMPARE(kept.st_uid, victim.Uid);
    QCOMPARE(kept.st_mode & 07777, mode_t(0600));
    if (refusal.isEmpty()) {
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
        const struct stat written = Lstat(report);
        QVERIFY(S_ISREG(written.st_mode));
        QCOMPARE(written.st_uid, victim.Uid);
        QVERIFY(IsPdf(report));
        // The same entries as before: no temporary name is left beside the report.
        QCOMPARE(Entries(shared), entriesBefore);
        return;
    }
    QCOMPARE(run.ExitCode, 1);
    // A path over 40 characters is quoted as "…" plus its last 40 characters; a 55-character path
    // keeps only its last 40.
    const QString quoted = report.size() <= 40 ? report : QStringLiteral("\u2026") + report.right(40);
    QCOMPARE(run.Err, QStringLiteral("Nie można zapisać pliku „%1”: %2\n").arg(quoted, refusal));
    // Nothing written: the planted entry is as it was and nothing is beside it.
    const struct stat after = Lstat(report);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(QFile::symLinkTarget(report), linkBefore);
    QCOMPARE(Entries(shared), entriesBefore);
}

void TestSharedFolder::writesNothingByNameInTheTargetFolder_data()
{
    // A folder mode of 0755 and one of 01777 each face a new name and a name already taken.
    QTest::addColumn<QString>("existing"); // what stands at the name: "", "file" or "link"
    QTest::addColumn<int>("folderMode");

    QTest::newRow("new file") << QString() << 0755;
    QTest::newRow("replacing a file") << QStringLiteral("file") << 0755;
    QTest::newRow("replacing a link") << QStringLiteral("link") << 0755;
    QTest::newRow("new file in a sticky folder") << QString() << 01777;
    QTest::newRow("replacing a file in a sticky folder") << QStringLiteral("file") << 01777;
}

void TestSharedFolder::writesNothingByNameInTheTargetFolder()
{
    QFETCH(QString, existing);
    QFETCH(int, folderMode);

    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("no strace here (Debian package strace)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QString report = folder + QStringLiteral("/report.pdf");
    // elsewhere lies outside folder. In the link row, report points at it, and its contents must
    // survive the run.
    const QString elsewhere = root.path() + QStringLiteral("/elsewhere.txt");
    QVERIFY(WriteAll(elsewhere, "left as it is"));
    if (existing == QLatin1String("file")) {
        QVERIFY(WriteAll(report, "an earlier report"));
        QCOMPARE(::chmod(QFile::encodeName(report).constData(), 0640), 0);
    } else if (existing == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, report));
    }

    const QString log = root.path() + QStringLiteral("/strace.log");
    QProcess process;
    process.setProcessEnvironment(TracedEnvironment());
    // -f follows child processes, -y prints each descriptor's path, -s 4096 keeps long strings
    // whole, and %file,%desc records calls that take paths or descriptors.
    process.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                                      QStringLiteral("-s"), QStringLiteral("4096"), QStringLiteral("-e"),
                                      QStringLiteral("trace=%file,%desc"), QStringLiteral("-o"), log, Program()}
                          + ReportArguments(report));
    // Tracing slows the program, so up to 120 s are allowed.
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QVERIFY(IsPdf(report));
    QCOMPARE(ReadAll(elsewhere), QByteArray("left as it is"));

    const QString trace = QString::fromUtf8(ReadAll(log));
    // At least one exclusive or O_TMPFILE open must appear, so an empty or unreadable log cannot
    // pass as nothing done by name.
    QVERIFY2(trace.contains(QStringLiteral("O_TMPFILE")) || trace.contains(QStringLiteral("O_EXCL")), "no new file seen");
    const QStringList byName = ByNameInFolder(trace, folder);
    QVERIFY2(byName.isEmpty(), qPrintable(byName.join(u'\n')));
}

void TestSharedFolder::signalWhileTheTemporaryNameExistsRemovesIt_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The replacement has a second name for a moment: linked into the folder, then renamed over the
// target. strace holds the program right after the link, and the signal arrives there.
void TestSharedFolder::signalWhileTheTemporaryNameExistsRemovesIt()
{
    // Checks that the program, killed by signal while its second name exists, removes that name
    // and leaves the old report as it was.
    QFETCH(int, signal);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    QVERIFY(WriteAll(report, "an earlier report"));

    QProcess process;
    // The program is held for 3 s in linkat, and the signal is sent within that time.
    const QString second = StartHeldAtSecondName(process, report);
    if (second.isEmpty())
        QSKIP("no strace here (Debian package strace)");
    QVERIFY2(second != QLatin1String("-"), "the program never gave the new file a second name");
    // processId is strace's pid; the program is its first child, and the signal goes to the
    // program, not to strace.
    const pid_t program = TracedChild(process.processId());
    QVERIFY(program > 0);
    QCOMPARE(::kill(program, signal), 0);
    QVERIFY(process.waitForFinished(60000));

    // Only report.pdf remains, with its old contents: the second name was removed and the target
    // was not replaced.
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("report.pdf")});
    QCOMPARE(ReadAll(report), QByteArray("an earlier report"));
}

// Where others may rename entries (a folder a group shares), the second name can be given to their
// file while the program holds it: that file never takes the target's place.
void TestSharedFolder::swappedTemporaryNameNeverReplacesTheTarget()
{
    // Swaps a file from outside the folder in under the program's second name while strace holds
    // it. The program must exit 1, say so on stderr, and leave the old report in place.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir folder(root.filePath(QStringLiteral("out")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    QVERIFY(WriteAll(report, "an earlier report"));
    const QString planted = root.filePath(QStringLiteral("planted"));
    QVERIFY(WriteAll(planted, "someone else's file"));

    QProcess process;
    const QString second = StartHeldAtSecondName(process, report);
    if (second.isEmpty())
        QSKIP("no strace here (Debian package strace)");
    QVERIFY2(second != QLatin1String("-"), "the program never gave the new file a second name");
    // rename puts the outside file at the second name in one step, replacing the program's entry.
    QCOMPARE(::rename(QFile::encodeName(planted).constData(), QFile::encodeName(folder.filePath(second)).constData()), 0);
    QVERIFY(process.waitForFinished(60000));

    QCOMPARE(process.exitCode(), 1);
    // The stderr check looks only for this phrase, not the whole message.
    QVERIFY2(process.readAllStandardError().contains("został podmieniony"), "the swap is not told");
    QCOMPARE(ReadAll(report), QByteArray("an earlier report"));
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
