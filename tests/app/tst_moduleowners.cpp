// Who may own what the program loads: the real program, and the window program with a watcher
// (loaderprobe), started from folders that another user owns or may write. Stand-ins
// (loadmarker.so) record being loaded, so a test sees any planted library run.
#include "appcommons.h"
#include "otheruser.h"
#include "watchedrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the expected refusal for a named module. The cases add a space and the reason after it,
// and out and err are compared whole, so this wording must match the program's text character for
// character.
QString LoaderMessage(const QString &module)
{
    return QStringLiteral("Nie można załadować biblioteki ") + module
        + QStringLiteral(" lub jej wersja jest nieprawidłowa. Program nie może kontynuować pracy. "
                         "Ponowna instalacja programu może rozwiązać problem.");
}

// Follows the reason line, after its newline, in the cases where the program refuses before
// loading its core library. Its own trailing newline ends the expected err.
const QString CoreMessage =
    QStringLiteral("Nie można załadować biblioteki programu. Ponowna instalacja programu może rozwiązać problem.\n");

} // namespace

// Each case is laid out afresh under <root>/<n>/: "app" is the program's folder, "Shared" the family's
// shared folder beside it, "above" (when a case names it) a folder that holds both.
class TestModuleOwners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesWhatOthersCanChange_data();
    void refusesWhatOthersCanChange();

private:
    // "strconv.so" a copy of the built file, "strconv.so=marker" the stand-in under that name.
    void Place(const QStringList &files, const QString &folder) const;
    // "app mode 1777", "Shared owner other", "above group users": the change made to a path of the
    // case ("above" is the case's folder itself).
    void Change(const QString &change, const QString &caseRoot) const;

    QString FBin;
    QTemporaryDir FRoot;
    // Made once for the whole run. Cases whose needs column is "other" skip when Made() is false,
    // and its Uid, Gid and Name feed Change and the %U in expected text.
    TOtherUser FOther;
    // Bumped before each case, giving it a fresh numbered folder under FRoot. This keeps any case
    // from seeing the files or changed modes left by an earlier one.
    int FCase = 0;
};

void TestModuleOwners::initTestCase()
{
    FBin = QCoreApplication::applicationDirPath() + u'/';
    QVERIFY(FRoot.isValid());
    QCOMPARE(::chmod(QFile::encodeName(FRoot.path()).constData(), 0755), 0);
    QVERIFY(QFile::exists(FBin + QStringLiteral("loadmarker.so")));
    // A missing other user is only logged here; each case that needs one skips with the same
    // reason.
    if (!FOther.Made())
        qInfo("%s", qPrintable(FOther.WhyNot()));
}

// For each entry, the part before '=' is a path relative to folder and the part after picks the
// source. "glibc-hwcaps/x86-64-v3/libjansson.so.4=marker" makes both sub-folders and copies
// loadmarker.so there, while "strconv.so" copies FBin/strconv.so.
void TestModuleOwners::Place(const QStringList &files, const QString &folder) const
{
    for (const QString &entry : files) {
        const QString name = entry.section(u'=', 0, 0);
        // section(u'=', 1) is empty for an entry with no '=', so such an entry is a copy of the
        // built file.
        const bool marker = entry.section(u'=', 1) == QLatin1String("marker");
        const QString target = folder + u'/' + name;
        QDir().mkpath(QFileInfo(target).path());
        // A non-marker source is looked up in FBin by file name alone, so a nested name copies the
        // built file with that base name.
        const QString source = marker ? FBin + QStringLiteral("loadmarker.so") : FBin + QFileInfo(name).fileName();
        QVERIFY2(QFile::copy(source, target), qPrintable(target));
    }
}

// Parses "<path> <kind> <value>". Kind "mode" sets an octal mode and "owner" sets both owner and
// group to the other user's. Any other kind sets the group only, from "other" or from a name
// looked up with getgrnam, keeping the owner. lstat and lchown act on a link itself, not on what
// it names.
void TestModuleOwners::Change(const QString &change, const QString &caseRoot) const
{
    const QStringList words = change.split(u' ');
    QCOMPARE(words.size(), 3);
    // "above" maps to "." so the change hits caseRoot itself, while "app/geometrics.so" becomes
    // caseRoot + "/app/geometrics.so".
    const QString relative = words.at(0) == QLatin1String("above") ? QStringLiteral(".") : words.at(0);
    const QByteArray path = QFile::encodeName(caseRoot + u'/' + relative);
    const QString &value = words.at(2);
    struct stat status;
    // The status read before the change gives the owner that a group change keeps and the mode
    // that is set back afterwards.
    QCOMPARE(::lstat(path.constData(), &status), 0);
    if (words.at(1) == QLatin1String("mode")) {
        // The value is read in base 8: "1777" gives 01777 (sticky, rwx for all) and "0664" gives
        // 0664.
        QCOMPARE(::chmod(path.constData(), value.toUInt(nullptr, 8)), 0);
    } else if (words.at(1) == QLatin1String("owner")) {
        // Only the other user can be named as an owner; any other word fails the case.
        QCOMPARE(value, QStringLiteral("other"));
        QCOMPARE(::lchown(path.constData(), FOther.Uid(), FOther.Gid()), 0);
    } else {
        gid_t group = FOther.Gid();
        if (value != QLatin1String("other")) {
            const struct group *entry = ::getgrnam(value.toLatin1().constData());
            QVERIFY2(entry, qPrintable(value));
            group = entry->gr_gid;
        }
        // Passing status.st_uid means a group change leaves the owner as it was.
        QCOMPARE(::lchown(path.constData(), status.st_uid, group), 0);
    }
    // chown clears the sticky bit on some systems; the mode named in the case stays.
    if (words.at(1) != QLatin1String("mode"))
        QCOMPARE(::chmod(path.constData(), status.st_mode & 07777), 0);
}

void TestModuleOwners::refusesWhatOthersCanChange_data()
{
    // run: "command": "1 l ml"; "markup": "1 l ml --markup"; "window": the program alone; "probe": loaderprobe
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("needs");      // "": anyone; "root"; "other": another user made with useradd
    QTest::addColumn<QStringList>("app");    // files in the program's folder besides the program
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<QStringList>("changes"); // made after the files are in place, in this order
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // %C is the case's folder, %U the other user's name
    QTest::addColumn<QString>("err"); // "*": not compared (the window's toolkit may talk there)

    // The five modules, placed together when a case needs the whole set beside the program.
    const QStringList all{"strconv.so", "docrender.so", "geometrics.so", "imagelib.so", "quickpdf.so"};
    const QStringList strconv{"strconv.so"};
    const QStringList none;
    // Expected err for a program folder open to all: the reason line with %C, then CoreMessage.
    const QString appOpen = QStringLiteral("Folder %C/app jest zapisywalny dla innych użytkowników.\n") + CoreMessage;
    const QString window = QStringLiteral("window: ") + MyApp()->Title() + u'\n';

    QTest::newRow("program folder 1777: a planted libjansson.so.4 never loads")
        << "command" << "" << QStringList{"libjansson.so.4=marker", "glibc-hwcaps/x86-64-v3/libjansson.so.4=marker",
                                          "strconv.so"}
        << none << QStringList{"app mode 1777"} << 1 << "" << appOpen;
    QTest::newRow("program folder 1777: a planted C library never loads")
        << "command" << "" << QStringList{"libc.so.6=marker", "strconv.so"} << none << QStringList{"app mode 1777"}
        << 1 << "" << appOpen;
    QTest::newRow("program folder 1777: the window program stops before its libraries")
        << "window" << "" << QStringList{"libjansson.so.4=marker"} + all << none << QStringList{"app mode 1777"}
        << 1 << "" << appOpen;
    // Probe rows exit 0 and print "message: " followed by the loader's refusal; err is not
    // compared.
    QTest::newRow("program folder 1777: the window program's loader refuses the modules")
        << "probe" << "" << all << none << QStringList{"app mode 1777"} << 0
        << "message: " + LoaderMessage("strconv.so") + " Folder %C/app jest zapisywalny dla innych użytkowników.\n"
        << "*";
    // With strconv and docrender beside the program, the first module taken from Shared is
    // geometrics, so it is the one named in the refusal.
    QTest::newRow("Shared 1777")
        << "probe" << "" << QStringList{"strconv.so", "docrender.so"}
        << QStringList{"geometrics.so", "imagelib.so", "quickpdf.so"} << QStringList{"Shared mode 1777"} << 0
        << "message: " + LoaderMessage("geometrics.so")
               + " Folder %C/Shared jest zapisywalny dla innych użytkowników.\n"
        << "*";
    QTest::newRow("another user's Shared, window")
        << "probe" << "other" << QStringList{"strconv.so", "docrender.so"}
        << QStringList{"geometrics.so=marker", "imagelib.so=marker", "quickpdf.so=marker"}
        << QStringList{"Shared owner other"} << 0
        << "message: " + LoaderMessage("geometrics.so")
               + " Folder %C/Shared należy do innego użytkownika (%U).\n"
        << "*";
    // No module lies beside the program, so strconv.so comes from the other user's Shared and is
    // refused there, with no CoreMessage after it.
    QTest::newRow("another user's Shared, command line")
        << "command" << "other" << none << QStringList{"strconv.so=marker"} << QStringList{"Shared owner other"} << 1
        << "" << LoaderMessage("strconv.so") + " Folder %C/Shared należy do innego użytkownika (%U).\n";
    // The report's renderer is loaded only when a report is asked for, and told the same way.
    QTest::newRow("Shared 1777, a report on the command line")
        << "markup" << "" << strconv << QStringList{"docrender.so"} << QStringList{"Shared mode 1777"} << 1 << ""
        << LoaderMessage("docrender.so") + " Folder %C/Shared jest zapisywalny dla innych użytkowników.\n";
    // Ownership is checked per file too: one module handed to the other user is refused though its
    // folder is still the test user's.
    QTest::newRow("another user's module in the program folder")
        << "probe" << "other" << all << none << QStringList{"app/geometrics.so owner other"} << 0
        << "message: " + LoaderMessage("geometrics.so")
               + " Plik %C/app/geometrics.so należy do innego użytkownika (%U).\n"
        << "*";
    // Left behind by another user while the folder was open to all: the dynamic loader would take
    // them for the core library's libraries ($ORIGIN and its sub-folders), and the toolkit its plugins.
    QTest::newRow("another user's library left in the program folder")
        << "command" << "other" << QStringList{"strconv.so", "libjansson.so.4=marker"} << none
        << QStringList{"app/libjansson.so.4 owner other"} << 1 << ""
        << "Plik %C/app/libjansson.so.4 należy do innego użytkownika (%U).\n" + CoreMessage;
    QTest::newRow("another user's sub-folder left in the program folder")
        << "command" << "other" << QStringList{"strconv.so", "glibc-hwcaps/x86-64-v3/libjansson.so.4=marker"} << none
        << QStringList{"app/glibc-hwcaps owner other"} << 1 << ""
        << "Folder %C/app/glibc-hwcaps należy do innego użytkownika (%U).\n" + CoreMessage;
    QTest::newRow("a sub-folder of the program folder writable by every user")
        << "command" << "" << QStringList{"strconv.so", "platforms/libqoffscreen.so=marker"} << none
        << QStringList{"app/platforms mode 0777"} << 1 << ""
        << "Folder %C/app/platforms jest zapisywalny dla innych użytkowników.\n" + CoreMessage;
    QTest::newRow("a library beside the program writable by a group of several users")
        << "command" << "root" << QStringList{"strconv.so", "libjansson.so.4=marker"} << none
        << QStringList{"app/libjansson.so.4 group users", "app/libjansson.so.4 mode 0664"} << 1 << ""
        << "Plik %C/app/libjansson.so.4 jest zapisywalny dla innych użytkowników (grupa users).\n" + CoreMessage;
    QTest::newRow("program folder writable by a group of several users")
        << "command" << "root" << strconv << none << QStringList{"app group users", "app mode 0775"} << 1 << ""
        << "Folder %C/app jest zapisywalny dla innych użytkowników (grupa users).\n" + CoreMessage;
    QTest::newRow("program folder writable by another user's group")
        << "command" << "other" << strconv << none << QStringList{"app group other", "app mode 0775"} << 1 << ""
        << "Folder %C/app jest zapisywalny dla innych użytkowników (grupa %U).\n" + CoreMessage;
    // Group root with mode 0775 is accepted: the exit code and output match the plain run in the
    // last row.
    QTest::newRow("program folder writable by its owner's private group")
        << "command" << "root" << strconv << none << QStringList{"app group root", "app mode 0775"} << 0
        << "1000\n" << "";
    // Folders above the program folder are checked too. Here the case's own folder, handed to the
    // other user, is the one named.
    QTest::newRow("a folder above owned by another user")
        << "command" << "other" << strconv << none << QStringList{"above owner other"} << 1 << ""
        << "Folder %C należy do innego użytkownika (%U).\n" + CoreMessage;
    QTest::newRow("a folder above writable by every user")
        << "command" << "" << strconv << none << QStringList{"above mode 0777"} << 1 << ""
        << "Folder %C jest zapisywalny dla innych użytkowników.\n" + CoreMessage;
    // A sticky folder open to all is accepted when root owns it. The next row refuses the same
    // mode under the other user, naming the owner rather than the mode.
    QTest::newRow("through a sticky folder that root owns, as /tmp")
        << "command" << "root" << strconv << none << QStringList{"above mode 1777"} << 0 << "1000\n" << "";
    QTest::newRow("through a sticky folder that another user owns")
        << "command" << "other" << strconv << none << QStringList{"above owner other", "above mode 1777"} << 1 << ""
        << "Folder %C należy do innego użytkownika (%U).\n" + CoreMessage;
    // The baseline that every accepted row matches: no changes, exit 0 and the same output.
    QTest::newRow("every folder the user's own: loads") << "command" << "" << strconv << none << QStringList{} << 0
                                                        << "1000\n" << "";
}

// Lays out the case's folders and files, applies the changes, runs the chosen binary with a fixed
// environment, and compares what it loaded, printed and returned.
void TestModuleOwners::refusesWhatOthersCanChange()
{
    QFETCH(QString, run);
    QFETCH(QString, needs);
    QFETCH(QStringList, app);
    QFETCH(QStringList, shared);
    QFETCH(QStringList, changes);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    if (needs == QLatin1String("other") && !FOther.Made())
        QSKIP(qPrintable(FOther.WhyNot()));
    if (needs == QLatin1String("root") && ::geteuid() != 0)
        QSKIP("Not run: the program folder's owner and group are root's here, which needs root.");

    // For example, the third case uses <root>/3/above; the mkpath below creates 3, above and app
    // at once.
    const QString caseRoot = FRoot.filePath(QString::number(++FCase)) + QStringLiteral("/above");
    const QString appFolder = caseRoot + QStringLiteral("/app");
    QVERIFY(QDir().mkpath(appFolder));
    // loaderprobe is copied under the program's own name into app, so the paths it checks and
    // reports are the program's.
    if (run == QLatin1String("probe")) {
        QVERIFY(QFile::copy(FBin + QStringLiteral("loaderprobe"), appFolder + QStringLiteral("/kalkulator-objetosci")));
    } else {
        for (const char *file : {"kalkulator-objetosci", "libkalk_core.so", "libkalk_window.so"})
            QVERIFY(QFile::copy(FBin + QLatin1String(file), appFolder + u'/' + QLatin1String(file)));
    }
    Place(app, appFolder);
    // Shared is made only when the row lists files for it.
    if (!shared.isEmpty()) {
        QVERIFY(QDir().mkpath(caseRoot + QStringLiteral("/Shared")));
        Place(shared, caseRoot + QStringLiteral("/Shared"));
    }
    // The case's paths are named from the folder that holds "above".
    const QString named = QFileInfo(caseRoot).canonicalPath();
    // Changes come after every file is placed, so a mode or owner change cannot block the copies.
    for (const QString &change : changes)
        Change(change, caseRoot);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed locale and the offscreen platform keep the output independent of the host's language
    // and display.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The probe finds its libraries in the build folder through LD_LIBRARY_PATH. For the real
    // program, an inherited value is removed so it cannot change where libraries are looked for.
    if (run == QLatin1String("probe"))
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), FBin);
    else
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QStringList arguments;
    // "command" and "markup" pass "1 l ml", and "markup" adds "--markup". "window" and "probe"
    // start with no arguments.
    if (run == QLatin1String("command") || run == QLatin1String("markup"))
        arguments = {"1", "l", "ml"};
    if (run == QLatin1String("markup"))
        arguments << QStringLiteral("--markup");
    // FRoot and FRoot/loaded.txt are passed alongside the program. The Loaded, Out, Err and
    // ExitCode of the result are each checked below.
    const TWatchedRun result = RunWatched(appFolder + QStringLiteral("/kalkulator-objetosci"), arguments, environment,
                                          FRoot.path(), FRoot.filePath(QStringLiteral("loaded.txt")));

    // For example, "Folder %C/app ..." becomes "Folder <named>/above/app ...", and %U becomes the
    // other user's name.
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("%C"), named + QStringLiteral("/above")).replace(QStringLiteral("%U"), FOther.Name());
    };
    // Loaded is checked in every row, accepted or refused, and must be empty.
    QCOMPARE(result.Loaded, QStringList{});
    QCOMPARE(result.Out, expand(out));
    // "*" skips only the err comparison; the exit code is still checked.
    if (err != QLatin1String("*"))
        QCOMPARE(result.Err, expand(err));
    QCOMPARE(result.ExitCode, exitCode);
}

QTEST_GUILESS_MAIN(TestModuleOwners)
#include "tst_moduleowners.moc"
