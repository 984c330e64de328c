// The real program started from a current directory full of planted libraries: stand-ins named
// like the family modules, the program's own libraries and its system libraries, there and in the
// folder's ../Shared/. Each stand-in records being loaded, so a test sees any of them run.
#include "watchedrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString StrconvMessage = QStringLiteral(
    "Nie można załadować biblioteki strconv.so lub jej wersja jest nieprawidłowa. Program nie może "
    "kontynuować pracy. Ponowna instalacja programu może rozwiązać problem.");

const QString CoreMessage =
    QStringLiteral("Nie można załadować biblioteki programu. Ponowna instalacja programu może rozwiązać problem.\n");

const QStringList FamilyModules{"strconv.so", "docrender.so", "geometrics.so", "imagelib.so", "quickpdf.so"};

} // namespace

// <root>/inst/app holds copies of the program, the window program with its watcher (loaderprobe)
// and their libraries; <root>/inst/Shared is the family's shared folder beside it.
// <root>/user/work is the current directory and <root>/user/Shared its ../Shared/, both planted.
class TestCurrentDirectory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void neverLoadsFromCurrentDirectory_data();
    void neverLoadsFromCurrentDirectory();
    void withoutProgramFolderStopsAtStrconv_data();
    void withoutProgramFolderStopsAtStrconv();
    void withoutItsCoreLibraryStopsWithOneMessage_data();
    void withoutItsCoreLibraryStopsWithOneMessage();
    void saysWhyTheWindowLibraryCannotBeLoaded_data();
    void saysWhyTheWindowLibraryCannotBeLoaded();

private:
    QString Path(const QString &relative) const { return FRoot.filePath(relative); }
    void Copy(const QString &from, const QString &to, QFile::Permissions permissions = {}) const;
    QProcessEnvironment Environment() const;
    TWatchedRun Run(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment) const;

    QString FBin;
    QTemporaryDir FRoot;
};

void TestCurrentDirectory::Copy(const QString &from, const QString &to, QFile::Permissions permissions) const
{
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QVERIFY2(QFile::copy(from, to), qPrintable(to));
    if (permissions)
        QVERIFY(QFile::setPermissions(to, permissions));
}

void TestCurrentDirectory::initTestCase()
{
    FBin = QCoreApplication::applicationDirPath() + u'/';
    QVERIFY(FRoot.isValid());
    QCOMPARE(::chmod(QFile::encodeName(FRoot.path()).constData(), 0755), 0);

    const QString app = Path(QStringLiteral("inst/app/"));
    Copy(FBin + QStringLiteral("kalkulator-objetosci"), app + QStringLiteral("kalkulator-objetosci"));
    Copy(FBin + QStringLiteral("loaderprobe"), app + QStringLiteral("loaderprobe"));
    for (const QString &library : QDir(FBin).entryList({QStringLiteral("libkalk_*.so")}, QDir::Files))
        Copy(FBin + library, app + library);

    const QString marker = FBin + QStringLiteral("loadmarker.so");
    QStringList planted = FamilyModules;
    planted << QStringLiteral("libjansson.so.4") << QStringLiteral("libQt6Core.so.6")
            << QDir(FBin).entryList({QStringLiteral("libkalk_*.so")}, QDir::Files);
    for (const QString &name : planted) {
        Copy(marker, Path(QStringLiteral("user/work/") + name));
        if (FamilyModules.contains(name))
            Copy(marker, Path(QStringLiteral("user/Shared/") + name));
    }
    // A program of the same name in the current directory, for a search path that names ".".
    Copy(marker, Path(QStringLiteral("user/work/kalkulator-objetosci")),
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    // A stand-in that does load is seen: the empty lists below mean that none of them ran.
    Copy(marker, app + QStringLiteral("strconv.so"));
    const TWatchedRun seen = Run(app + QStringLiteral("kalkulator-objetosci"), {"1", "l", "ml"}, Environment());
    QCOMPARE(seen.Loaded, QStringList{"strconv.so"});
}

void TestCurrentDirectory::init()
{
    for (const QString &name : FamilyModules) {
        QFile::remove(Path(QStringLiteral("inst/app/") + name));
        QFile::remove(Path(QStringLiteral("inst/Shared/") + name));
    }
}

QProcessEnvironment TestCurrentDirectory::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    return environment;
}

// From the planted current directory.
TWatchedRun TestCurrentDirectory::Run(const QString &program, const QStringList &arguments,
                                      const QProcessEnvironment &environment) const
{
    return RunWatched(program, arguments, environment, Path(QStringLiteral("user/work")),
                      Path(QStringLiteral("loaded.txt")));
}

void TestCurrentDirectory::neverLoadsFromCurrentDirectory_data()
{
    QTest::addColumn<QString>("program"); // "build": the built program itself, else a copy in inst/app
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("shared"); // in inst/Shared, the sibling of the program's folder
    QTest::addColumn<bool>("openToAll");     // the modules beside the program are mode 0666
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // "*": not compared (the window's toolkit may talk there)

    const QString window = QStringLiteral("window: Zelvano Kalkulator Objętości\n");
    const QStringList none;
    const QStringList all = FamilyModules;

    QTest::newRow("built program, libraries planted beside the current directory")
        << "build" << none << none << false << 0 << "1000\n" << "";
    QTest::newRow("strconv only in ../Shared of the current directory: not found")
        << "kalkulator-objetosci" << none << none << false << 1 << "" << StrconvMessage + u'\n';
    QTest::newRow("strconv beside the program")
        << "kalkulator-objetosci" << QStringList{"strconv.so"} << none << false << 0 << "1000\n" << "";
    QTest::newRow("strconv in the Shared folder beside the program's folder")
        << "kalkulator-objetosci" << none << QStringList{"strconv.so"} << false << 0 << "1000\n" << "";
    const QString openStrconv = QStringLiteral("Plik %1/inst/app/strconv.so jest zapisywalny dla innych użytkowników.")
                                    .arg(QFileInfo(FRoot.path()).canonicalFilePath());
    // The program looks at everything beside it before its core library: the loader never sees it.
    QTest::newRow("strconv beside the program, writable by every user: refused")
        << "kalkulator-objetosci" << QStringList{"strconv.so"} << none << true << 1 << ""
        << openStrconv + u'\n' + CoreMessage;

    QTest::newRow("window: all five beside the program")
        << "loaderprobe" << all << none << false << 0 << window << "*";
    QTest::newRow("window: all five in the sibling Shared folder")
        << "loaderprobe" << none << all << false << 0 << window << "*";
    QTest::newRow("window: geometrics only in ../Shared of the current directory")
        << "loaderprobe" << QStringList{"strconv.so", "docrender.so"} << QStringList{"imagelib.so", "quickpdf.so"}
        << false << 0
        << QStringLiteral("message: Nie można załadować biblioteki geometrics.so lub jej wersja jest "
                          "nieprawidłowa. Program nie może kontynuować pracy. Ponowna instalacja programu "
                          "może rozwiązać problem.\n")
        << "*";
    QTest::newRow("window: strconv writable by every user")
        << "loaderprobe" << all << none << true << 0 << "message: " + StrconvMessage + u' ' + openStrconv + u'\n'
        << "*";
}

void TestCurrentDirectory::neverLoadsFromCurrentDirectory()
{
    QFETCH(QString, program);
    QFETCH(QStringList, beside);
    QFETCH(QStringList, shared);
    QFETCH(bool, openToAll);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    for (const QString &name : beside) {
        Copy(FBin + name, Path(QStringLiteral("inst/app/") + name));
        if (openToAll)
            QCOMPARE(::chmod(QFile::encodeName(Path(QStringLiteral("inst/app/") + name)).constData(), 0666), 0);
    }
    for (const QString &name : shared)
        Copy(FBin + name, Path(QStringLiteral("inst/Shared/") + name));

    const QString file = program == QLatin1String("build") ? FBin + QStringLiteral("kalkulator-objetosci")
                                                           : Path(QStringLiteral("inst/app/") + program);
    const QStringList arguments = program == QLatin1String("loaderprobe") ? QStringList{}
                                                                          : QStringList{"1", "l", "ml"};
    const TWatchedRun run = Run(file, arguments, Environment());
    QCOMPARE(run.Loaded, QStringList{});
    QCOMPARE(run.Out, out);
    if (err != QLatin1String("*"))
        QCOMPARE(run.Err, err);
    QCOMPARE(run.ExitCode, exitCode);
}

void TestCurrentDirectory::withoutItsCoreLibraryStopsWithOneMessage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("command line") << QStringList{"1", "l", "ml"};
    QTest::newRow("window") << QStringList{};
}

// A program copied away from its libraries finds none in the current directory, planted as they are.
void TestCurrentDirectory::withoutItsCoreLibraryStopsWithOneMessage()
{
    QFETCH(QStringList, arguments);

    const QString alone = Path(QStringLiteral("inst/alone/kalkulator-objetosci"));
    Copy(FBin + QStringLiteral("kalkulator-objetosci"), alone);
    const TWatchedRun run = Run(alone, arguments, Environment());
    QCOMPARE(run.Loaded, QStringList{});
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Out, QString());
    QVERIFY2(run.Err.endsWith(CoreMessage), qPrintable(run.Err));
}

void TestCurrentDirectory::withoutProgramFolderStopsAtStrconv_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument0");
    QTest::addColumn<QString>("searchPath");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString app = Path(QStringLiteral("inst/app"));
    // Not /usr/bin: an installed copy of the program there would be found instead.
    const QString elsewhere = Path(QStringLiteral("inst/elsewhere"));
    const QString failed = StrconvMessage + u'\n';
    QTest::newRow("command line, bare name not on the search path")
        << "kalkulator-objetosci" << "kalkulator-objetosci" << elsewhere << 1 << "" << failed;
    QTest::newRow("command line, search path naming the current directory")
        << "kalkulator-objetosci" << "kalkulator-objetosci" << ".::" + elsewhere << 1 << "" << failed;
    QTest::newRow("command line, bare name found on the search path")
        << "kalkulator-objetosci" << "kalkulator-objetosci" << elsewhere + ":" + app << 0 << "1000\n" << "";
    QTest::newRow("command line, started by its full path")
        << "kalkulator-objetosci" << app + "/kalkulator-objetosci" << elsewhere << 0 << "1000\n" << "";
    QTest::newRow("window, bare name not on the search path")
        << "loaderprobe" << "loaderprobe" << elsewhere << 0 << "message: " + StrconvMessage + u'\n'
        << "*";
}

void TestCurrentDirectory::withoutProgramFolderStopsAtStrconv()
{
    QFETCH(QString, program);
    QFETCH(QString, argument0);
    QFETCH(QString, searchPath);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // Without /proc the program knows its file only from argv[0]; that needs a mount namespace.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("Not run under AddressSanitizer: its runtime cannot start without /proc.");
#endif
    if (::geteuid() != 0)
        QSKIP("Not run: hiding /proc in a mount namespace of its own (unshare -m) needs root.");
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        QSKIP("Not run: unshare -m is not allowed on this machine.");

    for (const QString &name : FamilyModules)
        Copy(FBin + name, Path(QStringLiteral("inst/app/") + name));
    QProcessEnvironment environment = Environment();
    // The dynamic loader cannot expand $ORIGIN without /proc either: it is told where the libraries are.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), Path(QStringLiteral("inst/app")));
    environment.insert(QStringLiteral("KALK_PROGRAM"), Path(QStringLiteral("inst/app/") + program));
    environment.insert(QStringLiteral("KALK_ARGV0"), argument0);
    environment.insert(QStringLiteral("KALK_PATH"), searchPath);
    // The window's toolkit says where it looks for plugins: never in the current directory.
    if (program == QLatin1String("loaderprobe"))
        environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    const QStringList arguments = program == QLatin1String("loaderprobe") ? QStringList{}
                                                                          : QStringList{"1", "l", "ml"};
    const QString script = QStringLiteral(
        "mount -t tmpfs kalk-no-proc /proc || exit 90\n"
        "PATH=$KALK_PATH exec -a \"$KALK_ARGV0\" \"$KALK_PROGRAM\" \"$@\"\n");
    const TWatchedRun run = Run(QStringLiteral("unshare"),
                                QStringList{"-m", "/bin/bash", "-c", script, "bash"} + arguments, environment);
    QCOMPARE(run.Loaded, QStringList{});
    QVERIFY2(!run.Err.contains(Path(QStringLiteral("user/work"))), qPrintable(run.Err));
    QCOMPARE(run.Out, out);
    if (err != QLatin1String("*"))
        QCOMPARE(run.Err, err);
    QCOMPARE(run.ExitCode, exitCode);
}

void TestCurrentDirectory::saysWhyTheWindowLibraryCannotBeLoaded_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("err"); // %1: the library's file

    const QString window = QStringLiteral("Nie można załadować biblioteki okna programu. ");
    QTest::newRow("missing") << QStringLiteral("missing") << window + QStringLiteral("Nie znaleziono pliku %1.\n");
    QTest::newRow("cut short by a copy")
        << QStringLiteral("cut") << window + QStringLiteral("Plik %1 jest uszkodzony lub niekompletny.\n");
    // Looked at with everything beside the program before the core library is loaded.
    QTest::newRow("writable by every user")
        << QStringLiteral("open") << QStringLiteral("Plik %1 jest zapisywalny dla innych użytkowników.\n") + CoreMessage;
}

// The window library is looked at before it is loaded, as the family modules are: the window
// program stops with one line that names the file and says what is wrong with it, instead of
// running what others planted or dying of a damaged file.
void TestCurrentDirectory::saysWhyTheWindowLibraryCannotBeLoaded()
{
    QFETCH(QString, damage);
    QFETCH(QString, err);

    const QString folder = Path(QStringLiteral("inst/") + damage + u'/');
    Copy(FBin + QStringLiteral("kalkulator-objetosci"), folder + QStringLiteral("kalkulator-objetosci"));
    Copy(FBin + QStringLiteral("libkalk_core.so"), folder + QStringLiteral("libkalk_core.so"));
    const QString library = QFileInfo(folder).canonicalFilePath() + QStringLiteral("/libkalk_window.so");
    if (damage == QLatin1String("open")) {
        Copy(FBin + QStringLiteral("libkalk_window.so"), library);
        QCOMPARE(::chmod(QFile::encodeName(library).constData(), 0666), 0);
    } else if (damage == QLatin1String("cut")) {
        QFile built(FBin + QStringLiteral("libkalk_window.so"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        QFile cut(library);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(cut.write(built.read(built.size() / 2)) > 0);
    }

    const TWatchedRun run = Run(folder + QStringLiteral("kalkulator-objetosci"), {}, Environment());
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Out, QString());
    QCOMPARE(run.Err, err.arg(library));
}

QTEST_GUILESS_MAIN(TestCurrentDirectory)
#include "tst_currentdirectory.moc"
