/*
 * Tests the version fields and the program folder that TMyApplication reports, and
 * ProgramFileFromArgument0. Version fields come from a block named by path: a missing, unreadable
 * or untranslated block leaves them empty, while Title follows ProductName and the publisher site
 * stays fixed. Directory is checked in this process and in copies of this same executable, started
 * with KALK_PRINT_DIRECTORY so that main only prints the folder, either before or after a
 * QCoreApplication exists. ProgramFileFromArgument0 runs over a temporary fixture of an executable
 * copy, a link to it, a file without execute permission and a second executable.
 */
#include "appcommons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

// Runs a copy of, or a link to, this program and reads the Directory it reports.
QString DirectoryReportedBy(const QString &program, const QString &when)
{
    // Passes no arguments, so main of the copy sees only KALK_PRINT_DIRECTORY and takes its early
    // or late branch.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KALK_PRINT_DIRECTORY"), when);
    // The copy finds the program's own libraries in the build's folder.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QCoreApplication::applicationDirPath());
    process.setProcessEnvironment(environment);
    process.start(program, {});
    // After ten seconds the copy is given up and "<no answer>" is returned, which fails the
    // comparison instead of hanging the test.
    if (!process.waitForFinished(10000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class TestAppCommons : public QObject
{
    Q_OBJECT

private slots:
    void readsVersionBlockOfTheProgram()
    {
        // Built without a path, so it reads this program's own version block.
        const TMyApplication app;
        QCOMPARE(app.ProductName(), QStringLiteral("Zelvano Kalkulator Objętości"));
        QCOMPARE(app.Title(), app.ProductName());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(app.FileVersion()).hasMatch());
        QVERIFY(app.FileVersion().startsWith(app.ProductVersion()));
        QVERIFY(app.Copyright().contains(QStringLiteral("Zelvano")));
        QCOMPARE(app.PublisherWebsite(), QStringLiteral("https://zelvano.pl/kalkulatory/"));
    }

    void fallsBackToEmptyFields_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QStringList>("expected"); // FileVersion, ProductName, ProductVersion, Copyright
        QTest::newRow("no translation entry") << QFINDTESTDATA("data/version-no-translation.json")
                                              << QStringList{"", "", "", ""};
        QTest::newRow("missing keys stay empty") << QFINDTESTDATA("data/version-missing-keys.json")
                                                 << QStringList{"3.1.0.7", "Kalkulator próbny", "", ""};
        QTest::newRow("first translation 0409/04B0")
            << QFINDTESTDATA("data/version-040904b0.json")
            << QStringList{"4.2.0.1", "Volume Calculator", "4.2", "(C) Good"};
        QTest::newRow("not a version block") << QFINDTESTDATA("data/version-not-json.txt")
                                             << QStringList{"", "", "", ""};
        // A resource path that exists nowhere, so the block cannot be opened at all.
        QTest::newRow("no version block") << QStringLiteral(":/NO_SUCH_BLOCK") << QStringList{"", "", "", ""};
    }

    void fallsBackToEmptyFields()
    {
        QFETCH(QString, block);
        QFETCH(QStringList, expected);
        // QFINDTESTDATA gives an empty string for a file it cannot find, so a lost fixture fails
        // here and not as a match of empty fields.
        QVERIFY(!block.isEmpty());
        const TMyApplication app(block);
        QCOMPARE((QStringList{app.FileVersion(), app.ProductName(), app.ProductVersion(), app.Copyright()}), expected);
        QCOMPARE(app.Title(), app.ProductName());
        QCOMPARE(app.PublisherWebsite(), QStringLiteral("https://zelvano.pl/kalkulatory/"));
    }

    // Every call must return the same object.
    void isOneObjectForTheRun() { QCOMPARE(MyApp(), MyApp()); }

    void directoryIsProgramFolderWithTrailingSlash()
    {
        const QString directory = MyApp()->Directory();
        QVERIFY(directory.endsWith(QLatin1Char('/')));
        // Exactly one trailing slash, so that appending a file name gives a valid path.
        QVERIFY(!directory.endsWith(QStringLiteral("//")));
        QCOMPARE(QFileInfo(directory).canonicalFilePath(),
                 QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
        // Directory joined with this program's file name must name an existing file.
        QVERIFY(QFileInfo::exists(directory + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    }

    void directoryKeepsBlanksAndResolvesLinks_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the application object") << QStringLiteral("early");
        QTest::newRow("after it") << QStringLiteral("late");
    }

    void directoryKeepsBlanksAndResolvesLinks()
    {
        QFETCH(QString, when);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // Canonical, so the expected paths match even when the temporary folder is reached through
        // a link.
        const QString root = QFileInfo(temporary.path()).canonicalFilePath();
        QVERIFY(QDir(root).mkpath(QStringLiteral("A B")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("links")));
        const QString copy = root + QStringLiteral("/A B/program");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const QString link = root + QStringLiteral("/links/program");
        // The link sits in a different folder, and both it and the copy must report the copy's
        // folder with its blank, as "<root>/A B/".
        QVERIFY(QFile::link(copy, link));

        QCOMPARE(DirectoryReportedBy(copy, when), root + QStringLiteral("/A B/"));
        QCOMPARE(DirectoryReportedBy(link, when), root + QStringLiteral("/A B/"));
    }

    // Without /proc the program's file comes from argv[0]; the current directory never stands in.
    void programFileFromArgument0_data()
    {
        QTest::addColumn<QString>("argument0");
        QTest::addColumn<QString>("searchPath");
        QTest::addColumn<QString>("expected"); // relative to the fixture; "" for none

        // Every "@" is replaced with the fixture's root before the call, in both argument 0 and
        // the search path.
        QTest::newRow("absolute path") << "@/A B/program" << "" << "A B/program";
        QTest::newRow("relative path with a slash") << "./A B/program" << "" << "A B/program";
        QTest::newRow("link, resolved") << "@/links/program" << "" << "A B/program";
        QTest::newRow("bare name on the search path") << "program" << "/nowhere:@/A B" << "A B/program";
        // plain/program has no execute permission and is passed over; the link in links/ matches
        // next and resolves to "A B/program".
        QTest::newRow("first executable match wins") << "program" << "@/plain:@/links:@/A B" << "A B/program";
        // other/program is executable too, but only the first match on the search path is taken.
        QTest::newRow("of two different programs, the first") << "program" << "@/A B:@/other" << "A B/program";
        QTest::newRow("not executable there: skipped") << "program" << "@/plain" << "";
        // An empty entry, "." and the relative entries would all reach "A B/program" from the
        // current folder, and none of them may.
        QTest::newRow("empty and relative entries never mean the current directory")
            << "program" << ":.:A B:./A B" << "";
        QTest::newRow("bare name nowhere") << "program" << "/nowhere" << "";
        QTest::newRow("path to nothing") << "@/none/program" << "" << "";
        QTest::newRow("path to a folder") << "@/A B" << "" << "";
        QTest::newRow("no name") << "" << "@/A B" << "";
    }

    void programFileFromArgument0()
    {
        QFETCH(QString, argument0);
        QFETCH(QString, searchPath);
        QFETCH(QString, expected);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QString root = QFileInfo(temporary.path()).canonicalFilePath();
        QVERIFY(QDir(root).mkpath(QStringLiteral("A B")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("links")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("plain")));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), root + QStringLiteral("/A B/program")));
        QVERIFY(QFile::link(root + QStringLiteral("/A B/program"), root + QStringLiteral("/links/program")));
        QFile plain(root + QStringLiteral("/plain/program"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(root).mkpath(QStringLiteral("other")));
        QFile other(root + QStringLiteral("/other/program"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // Only this second file gets the owner's execute permission; plain/program keeps none.
        QVERIFY(other.setPermissions(other.permissions() | QFileDevice::ExeOwner));
        // The fixture's root is the current directory: "A B/program" is there too.
        const QString previous = QDir::currentPath();
        // With the current folder at the root, a relative entry taken from the current folder
        // would find "A B/program" and make the row fail.
        QVERIFY(QDir::setCurrent(root));
        const QString found = ProgramFileFromArgument0(QFile::encodeName(argument0.replace(u'@', root)),
                                                       QFile::encodeName(searchPath.replace(u'@', root)));
        // Restored before the comparison, so a failing row does not leave the current folder
        // changed for the next one.
        QDir::setCurrent(previous);
        QCOMPARE(found, expected.isEmpty() ? QString() : root + u'/' + expected);
    }
};

int main(int argc, char *argv[])
{
    // A copy of this program started by directoryKeepsBlanksAndResolvesLinks only reports its folder.
    const QByteArray report = qgetenv("KALK_PRINT_DIRECTORY");
    // Built directly, before any QCoreApplication exists, to report the folder the early way.
    if (report == "early") {
        std::puts(TMyApplicationBase(QString()).Directory().toUtf8().constData());
        return 0;
    }
    QCoreApplication application(argc, argv);
    if (report == "late") {
        // Asked through MyApp once the QCoreApplication exists, to report the folder the late way.
        std::puts(MyApp()->Directory().toUtf8().constData());
        return 0;
    }
    TestAppCommons test;
    // Lets QFINDTESTDATA find the data folder relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appcommons.moc"
