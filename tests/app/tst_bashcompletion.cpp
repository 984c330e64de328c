// The program's bash completion, run in a real bash with bash-completion, on the program's own
// unit list and on lists that carry shell code.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Library = QStringLiteral("/usr/share/bash-completion/bash_completion");

// The words bash would offer for the command line typed (the program, then its arguments); the
// last word is the one being completed.
QStringList Complete(const QStringList &typed, const QString &folder)
{
    const QString script = QStringLiteral(R"(
source "$1"
source "$2"
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_kalkulator_objetosci "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");
    QProcess bash;
    bash.setWorkingDirectory(folder);
    bash.start(QStringLiteral("bash"), QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                                   QStringLiteral("-c"), script, QStringLiteral("bash"), Library,
                                                   QStringLiteral(KALK_COMPLETION_SCRIPT)}
                                           + typed);
    if (!bash.waitForFinished(60000))
        return {QStringLiteral("(bash did not end)")};
    QStringList words = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

} // namespace

class TestBashCompletion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void completesTheProgramsUnitsAndOptions_data();
    void completesTheProgramsUnitsAndOptions();
    void neverRunsWhatTheUnitListSays_data();
    void neverRunsWhatTheUnitListSays();
};

void TestBashCompletion::initTestCase()
{
    if (!QFile::exists(Library))
        QSKIP("no bash-completion here (Debian package bash-completion)");
}

void TestBashCompletion::completesTheProgramsUnitsAndOptions_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("source unit") << QStringList{"10", "imp_"} << QStringList{"imp_fl_oz", "imp_gal", "imp_pt", "imp_qt"};
    QTest::newRow("destination unit") << QStringList{"10", "l", "us_d"}
                                      << QStringList{"us_dry_gal", "us_dry_pt", "us_dry_qt"};
    QTest::newRow("after --") << QStringList{"--", "-5", "d"} << QStringList{"dal", "dl"};
    QTest::newRow("no third unit") << QStringList{"10", "l", "ml", ""} << QStringList{};
    QTest::newRow("output options") << QStringList{"10", "l", "ml", "--p"} << QStringList{"--pdf", "--print"};
}

void TestBashCompletion::completesTheProgramsUnitsAndOptions()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, offered);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kalkulator-objetosci");
    QCOMPARE(Complete(QStringList{program} + typed, folder.path()), offered);
}

void TestBashCompletion::neverRunsWhatTheUnitListSays_data()
{
    QTest::addColumn<QString>("unit"); // a unit identifier as a replaced program might list it

    QTest::newRow("command substitution") << QStringLiteral("$(touch ran)");
    QTest::newRow("backquotes") << QStringLiteral("`touch ran`");
    QTest::newRow("within a word") << QStringLiteral("l$(touch${IFS}ran)");
    QTest::newRow("parameter expansion") << QStringLiteral("${X:=$(touch ran)}");
    QTest::newRow("file name pattern") << QStringLiteral("*");
}

// A program that is not the calculator (a script earlier on the PATH, a damaged build) may list
// anything: the completion offers only what is there, and runs none of it.
void TestBashCompletion::neverRunsWhatTheUnitListSays()
{
    QFETCH(QString, unit);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    const QString program = folder.filePath(QStringLiteral("lister"));
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(unit.toUtf8() + "\tplanted\nl\tlitr (l)\nml\tmililitr (ml)\n");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n[ \"$1\" = --list ] && cat list.txt\n");
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Something for a pattern to match, were the list expanded.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("lamp")));

    QCOMPARE(Complete({program, QStringLiteral("10"), QStringLiteral("")}, folder.path()),
             (QStringList{"l", "ml"}));
    QCOMPARE(Complete({program, QStringLiteral("10"), QStringLiteral("l")}, folder.path()),
             QStringList{"l"});
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("ran"))));
}

QTEST_GUILESS_MAIN(TestBashCompletion)
#include "tst_bashcompletion.moc"
