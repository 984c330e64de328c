/*
 * Tests where the window program looks for its five modules and which ones it refuses, by running
 * copies of loaderprobe in folder layouts built for each case under one temporary root. Each test
 * clears the app and Shared folders and lays out real modules, marker modules, links or damaged
 * copies with Place and PlaceFault. It then copies the program in as kalkulator-objetosci and
 * starts it with Run. Three results of the returned TWatchedRun are checked: the lines the watcher
 * reports (one box message or the main window's title), the exit code, and Loaded, the marker
 * modules that recorded their loading.
 */
#include "appcommons.h"
#include "watchedrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Runs the window program's start-up (loaderprobe: the program with a watcher that reports and
// closes every message box and the main window) from folders laid out per case:
// <root>/app holds the program, <root>/work is the current directory, so "../Shared/" is <root>/Shared.
class TestLibraryLoader : public QObject
{
    Q_OBJECT

private slots:
    // Must run before the tests, since FBin, the build folder that every copy is taken from, is
    // set only here.
    void initTestCase();
    void loadsFromProgramFolderThenShared_data();
    void loadsFromProgramFolderThenShared();
    void refusesFaultyModuleAtStartUp_data();
    void refusesFaultyModuleAtStartUp();
    void neverLooksInSubfoldersBesideTheProgram_data();
    void neverLooksInSubfoldersBesideTheProgram();
    void findsModulesBesideProgramStartedThroughLink();
    void saysSoWithoutDisplay();

private:
    // Module entries: "strconv" a copy of the real module, "strconv=marker" the stand-in that
    // records its loading, "strconv=link" a link to the real module, "strconv=broken" a dangling link;
    // faults: "=cut" its first 4096 bytes, "=text" not ELF, "=machine" another architecture,
    // "=class" 32-bit, "=lacking" one entry point missing, "=mode000" and "=mode666" (mode 0666).
    void Place(const QStringList &modules, const QString &folder) const;
    void PlaceFault(const QString &name, const QString &kind, const QString &target) const;
    TWatchedRun Run(const QString &program, const QProcessEnvironment &environment) const;
    QProcessEnvironment Environment() const;

    QString FBin;
    QTemporaryDir FRoot;
};

void TestLibraryLoader::initTestCase()
{
    FBin = QCoreApplication::applicationDirPath() + u'/';
    QVERIFY(QFile::exists(FBin + QStringLiteral("loaderprobe")));
    QVERIFY(QFile::exists(FBin + QStringLiteral("loadmarker.so")));
    QVERIFY(FRoot.isValid());
}

// Each entry is split at its first '='. For example, "docrender=marker" gives docrender.so as a
// copy of loadmarker.so, and "geometrics" with no '=' gives an empty kind and a copy of the real
// module. The folder is created even for an empty list. A failed check here returns only from this
// helper, but QTest still marks the running test as failed.
void TestLibraryLoader::Place(const QStringList &modules, const QString &folder) const
{
    QDir().mkpath(folder);
    for (const QString &entry : modules) {
        const QString name = entry.section(u'=', 0, 0) + QStringLiteral(".so");
        const QString kind = entry.section(u'=', 1);
        const QString target = folder + u'/' + name;
        if (kind.isEmpty())
            QVERIFY(QFile::copy(FBin + name, target));
        else if (kind == QLatin1String("marker"))
            QVERIFY(QFile::copy(FBin + QStringLiteral("loadmarker.so"), target));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(FBin + name, target));
        else if (kind == QLatin1String("broken"))
            QVERIFY(QFile::link(folder + QStringLiteral("/nowhere/") + name, target));
        else
            PlaceFault(name, kind, target);
    }
}

// Reads the whole source module, taken from family-lacking/ for "lacking" and from the build
// folder otherwise. It damages the bytes for the content faults and writes them to the target. The
// kinds lacking, mode000 and mode666 pass through the byte chain unchanged; the two mode kinds
// differ only in the permissions set afterwards.
void TestLibraryLoader::PlaceFault(const QString &name, const QString &kind, const QString &target) const
{
    QFile source(kind == QLatin1String("lacking") ? FBin + QStringLiteral("family-lacking/") + name : FBin + name);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    QByteArray bytes = source.readAll();
    // The copy keeps the first 4096 bytes, and the rest of the module is dropped.
    if (kind == QLatin1String("cut"))
        bytes.truncate(4096);
    else if (kind == QLatin1String("text"))
        bytes = "This is not a library.\n";
    else if (kind == QLatin1String("machine"))
        bytes[18] = bytes[18] == char(183) ? char(62) : char(183); // e_machine: AArch64 or x86-64
    else if (kind == QLatin1String("class"))
        bytes[4] = 1; // EI_CLASS: ELFCLASS32
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // Permissions are changed only after the file has been written and closed. An empty set leaves
    // mode 000, so no one can read the module.
    if (kind == QLatin1String("mode000"))
        QVERIFY(file.setPermissions({}));
    else if (kind == QLatin1String("mode666"))
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                    | QFile::ReadOther | QFile::WriteOther));
}

// Offscreen lets the program show its window and boxes without a real display.
QProcessEnvironment TestLibraryLoader::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The copies of the program find the program's own libraries in the build's folder.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), FBin);
    return environment;
}

// The work folder is created if needed, so the program runs from there. The program is also given
// the path of loaded.txt, the file the marker modules record into and the source of
// TWatchedRun::Loaded.
TWatchedRun TestLibraryLoader::Run(const QString &program, const QProcessEnvironment &environment) const
{
    QDir().mkpath(FRoot.filePath(QStringLiteral("work")));
    return RunWatched(program, {}, environment, FRoot.filePath(QStringLiteral("work")),
                      FRoot.filePath(QStringLiteral("loaded.txt")));
}

// Shared is filled with marker modules wherever a row must prove that Shared is not used. Any of
// them that loaded would show up in Loaded, which the test expects to be empty except for a marker
// placed beside the program.
void TestLibraryLoader::loadsFromProgramFolderThenShared_data()
{
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<QStringList>("output");

    // This line is expected when start-up succeeds and the main window appears.
    const QString window = QStringLiteral("window: ") + MyApp()->Title();
    const QStringList all{"strconv", "docrender", "geometrics", "imagelib", "quickpdf"};
    QStringList markers;
    for (const QString &name : all)
        markers << name + QStringLiteral("=marker");

    QTest::newRow("all five beside the program, none looked for in Shared") << all << markers << QStringList{window};
    QTest::newRow("only strconv beside, the rest in Shared")
        << QStringList{"strconv"} << QStringList{"docrender", "geometrics", "imagelib", "quickpdf"}
        << QStringList{window};
    // The link to strconv is followed, so the strconv marker in Shared stays unloaded. The
    // dangling docrender link is passed over for the real docrender in Shared.
    QTest::newRow("a link beside is followed, a dangling one falls back to Shared")
        << QStringList{"strconv=link", "docrender=broken", "geometrics", "imagelib", "quickpdf"}
        << QStringList{"strconv=marker", "docrender"} << QStringList{window};
    // The imagelib and quickpdf markers in Shared must not load, which shows that start-up stops
    // at the missing module.
    QTest::newRow("geometrics nowhere: the message names it and nothing after it is tried")
        << QStringList{"strconv", "docrender"} << QStringList{"imagelib=marker", "quickpdf=marker"}
        << QStringList{QStringLiteral(
               "message: Nie można załadować biblioteki geometrics.so lub jej wersja jest nieprawidłowa. "
               "Program nie może kontynuować pracy. Ponowna instalacja programu może rozwiązać problem.")};
    // The marker beside the program is loaded (Loaded lists it) but is refused. The real docrender
    // in Shared is not taken in its place, so the message names docrender.so.
    QTest::newRow("a stand-in module without entry points is refused")
        << QStringList{"strconv", "docrender=marker"} << QStringList{"docrender"}
        << QStringList{QStringLiteral(
               "message: Nie można załadować biblioteki docrender.so lub jej wersja jest nieprawidłowa. "
               "Program nie może kontynuować pracy. Ponowna instalacja programu może rozwiązać problem.")};
}

void TestLibraryLoader::loadsFromProgramFolderThenShared()
{
    QFETCH(QStringList, beside);
    QFETCH(QStringList, shared);
    QFETCH(QStringList, output);
    const QString app = FRoot.filePath(QStringLiteral("app"));
    const QString sharedFolder = FRoot.filePath(QStringLiteral("Shared"));
    // Folders left from the previous row are removed first, so that only this row's layout counts.
    QDir(app).removeRecursively();
    QDir(sharedFolder).removeRecursively();
    Place(beside, app);
    Place(shared, sharedFolder);
    QVERIFY(QFile::copy(FBin + QStringLiteral("loaderprobe"), app + QStringLiteral("/kalkulator-objetosci")));

    const TWatchedRun run = Run(app + QStringLiteral("/kalkulator-objetosci"), Environment());
    QCOMPARE(run.OutLines(), output);
    QCOMPARE(run.ExitCode, 0);
    // Only this kind of entry is ever loaded by a row that expects success or a refusal; every
    // other marker must stay unloaded.
    const bool standInBeside = beside.contains(QStringLiteral("docrender=marker"));
    QCOMPARE(run.Loaded, standInBeside ? QStringList{"docrender.so"} : QStringList{});
}

void TestLibraryLoader::refusesFaultyModuleAtStartUp_data()
{
    QTest::addColumn<QString>("geometrics");
    QTest::addColumn<bool>("inOpenShared"); // geometrics in Shared, a folder every user can write
    QTest::addColumn<QString>("why"); // after the loader's message; %1 is the root of the case's folders

    QTest::newRow("cut to its first 4096 bytes") << "geometrics=cut" << false << "";
    QTest::newRow("not an ELF file") << "geometrics=text" << false << "";
    QTest::newRow("another architecture") << "geometrics=machine" << false << "";
    QTest::newRow("32-bit") << "geometrics=class" << false << "";
    QTest::newRow("lacking an entry point") << "geometrics=lacking" << false << "";
    QTest::newRow("mode 000") << "geometrics=mode000" << false << "";
    QTest::newRow("writable by every user")
        << "geometrics=mode666" << false << " Plik %1/app/geometrics.so jest zapisywalny dla innych użytkowników.";
    QTest::newRow("in a Shared folder every user can write")
        << "geometrics" << true << " Folder %1/Shared jest zapisywalny dla innych użytkowników.";
}

// strconv and docrender are real and placed beside the program, while imagelib and quickpdf are
// markers in Shared. geometrics is damaged as the row says, so the markers may load only if
// start-up went past geometrics.
void TestLibraryLoader::refusesFaultyModuleAtStartUp()
{
    QFETCH(QString, geometrics);
    QFETCH(bool, inOpenShared);
    QFETCH(QString, why);
    const QString app = FRoot.filePath(QStringLiteral("app"));
    const QString sharedFolder = FRoot.filePath(QStringLiteral("Shared"));
    QDir(app).removeRecursively();
    QDir(sharedFolder).removeRecursively();
    Place({"strconv", "docrender"}, app);
    Place({"imagelib=marker", "quickpdf=marker"}, sharedFolder);
    Place({geometrics}, inOpenShared ? sharedFolder : app);
    // Mode 0777 gives every user write access to Shared, which the program must refuse even though
    // the module itself is sound.
    if (inOpenShared)
        QCOMPARE(::chmod(QFile::encodeName(sharedFolder).constData(), 0777), 0);
    QVERIFY(QFile::copy(FBin + QStringLiteral("loaderprobe"), app + QStringLiteral("/kalkulator-objetosci")));

    const TWatchedRun run = Run(app + QStringLiteral("/kalkulator-objetosci"), Environment());
    // canonicalFilePath resolves any links in the temporary root's path, matching the resolved
    // path that the expected message contains.
    QCOMPARE(run.OutLines(), QStringList{QStringLiteral(
                                 "message: Nie można załadować biblioteki geometrics.so lub jej wersja jest "
                                 "nieprawidłowa. Program nie może kontynuować pracy. Ponowna instalacja "
                                 "programu może rozwiązać problem.")
                             + why.arg(QFileInfo(FRoot.path()).canonicalFilePath())});
    QCOMPARE(run.ExitCode, 0); // -1 for a crash
    QCOMPARE(run.Loaded, QStringList{});
}

// Each of the three subfolders gives two rows, six in all.
void TestLibraryLoader::neverLooksInSubfoldersBesideTheProgram_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<bool>("cut"); // else stand-ins

    // The sub-folders where a toolkit or the dynamic loader looks first for a machine with AVX2.
    for (const char *subfolder : {"haswell", "glibc-hwcaps/x86-64-v3", "x86_64"}) {
        QTest::addRow("%s, copies cut to 20,000 bytes", subfolder) << QString::fromLatin1(subfolder) << true;
        QTest::addRow("%s, stand-ins", subfolder) << QString::fromLatin1(subfolder) << false;
    }
}

// Only the file that was looked at is loaded: a cut copy there would crash the program at once.
void TestLibraryLoader::neverLooksInSubfoldersBesideTheProgram()
{
    QFETCH(QString, subfolder);
    QFETCH(bool, cut);
    const QString app = FRoot.filePath(QStringLiteral("app"));
    QDir(app).removeRecursively();
    QDir(FRoot.filePath(QStringLiteral("Shared"))).removeRecursively();
    const QStringList all{"strconv", "docrender", "geometrics", "imagelib", "quickpdf"};
    // Sound modules lie beside the program, so start-up succeeds only if the same-named files in
    // the subfolder are never used.
    Place(all, app);
    QVERIFY(QDir().mkpath(app + u'/' + subfolder));
    for (const QString &name : all) {
        const QString target = app + u'/' + subfolder + u'/' + name + QStringLiteral(".so");
        if (!cut) {
            QVERIFY(QFile::copy(FBin + QStringLiteral("loadmarker.so"), target));
            continue;
        }
        QFile source(FBin + name + QStringLiteral(".so"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first 20000 bytes of the real module are written.
        QCOMPARE(file.write(source.read(20000)), qint64(20000));
    }
    QVERIFY(QFile::copy(FBin + QStringLiteral("loaderprobe"), app + QStringLiteral("/kalkulator-objetosci")));

    const TWatchedRun run = Run(app + QStringLiteral("/kalkulator-objetosci"), Environment());
    QCOMPARE(run.Loaded, QStringList{});
    QCOMPARE(run.OutLines(), QStringList{QStringLiteral("window: ") + MyApp()->Title()});
    QCOMPARE(run.ExitCode, 0); // -1 for a crash
}

// Shared is removed, and the modules lie only beside the real program. Success therefore means the
// program found its folder from the link's target, not from the bin folder it was started from.
void TestLibraryLoader::findsModulesBesideProgramStartedThroughLink()
{
    // As installed: the launcher on the PATH is a link to the program in its own folder.
    const QString app = FRoot.filePath(QStringLiteral("lib/kalkulator-objetosci"));
    const QString launchers = FRoot.filePath(QStringLiteral("bin"));
    QDir(FRoot.filePath(QStringLiteral("Shared"))).removeRecursively();
    Place({"strconv", "docrender", "geometrics", "imagelib", "quickpdf"}, app);
    QVERIFY(QFile::copy(FBin + QStringLiteral("loaderprobe"), app + QStringLiteral("/kalkulator-objetosci")));
    QDir().mkpath(launchers);
    // The relative target is resolved from bin, which leads to lib/kalkulator-objetosci under the
    // root.
    QVERIFY(QFile::link(QStringLiteral("../lib/kalkulator-objetosci/kalkulator-objetosci"),
                        launchers + QStringLiteral("/kalkulator-objetosci")));

    const TWatchedRun run = Run(launchers + QStringLiteral("/kalkulator-objetosci"), Environment());
    QCOMPARE(run.OutLines(), QStringList{QStringLiteral("window: ") + MyApp()->Title()});
    QCOMPARE(run.ExitCode, 0);
}

// With no display variables and no platform set, the program must stop with exit code 1, report no
// box or window, and write exactly one line to its error output naming the missing graphical
// display.
void TestLibraryLoader::saysSoWithoutDisplay()
{
    QProcessEnvironment environment = Environment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));

    const TWatchedRun run = Run(FBin + QStringLiteral("loaderprobe"), environment);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY(run.OutLines().isEmpty());
    QCOMPARE(run.Err.count(u'\n'), 1);
    QVERIFY2(run.Err.contains(QStringLiteral("ekranu graficznego")), qPrintable(run.Err));
}

QTEST_GUILESS_MAIN(TestLibraryLoader)
#include "tst_libraryloader.moc"
