#include "modulefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

using TVerdict = TModuleFile::TVerdict;

// Real modules of the build, damaged or placed the ways a copy, an update or another user can
// leave them, and what the check says of each before the dynamic loader sees it.
class TestModuleFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void judgesTheFile_data();
    void judgesTheFile();
    void givesTheFileItLookedAt();

private:
    // Writes bytes to name under the fixture folder with the given mode; returns its path.
    QString Write(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const;

    QTemporaryDir FRoot;
    QByteArray FModule; // geometrics.so as built
};

namespace {

const char *Name(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Loadable: return "Loadable";
    case TVerdict::Missing: return "Missing";
    case TVerdict::NotRegular: return "NotRegular";
    case TVerdict::Unreadable: return "Unreadable";
    case TVerdict::WritableByOthers: return "WritableByOthers";
    case TVerdict::FolderWritableByOthers: return "FolderWritableByOthers";
    case TVerdict::NotElf: return "NotElf";
    case TVerdict::OtherMachine: return "OtherMachine";
    case TVerdict::NotSharedObject: return "NotSharedObject";
    case TVerdict::Damaged: return "Damaged";
    }
    return "?";
}

ElfW(Ehdr) Header(const QByteArray &module)
{
    ElfW(Ehdr) header;
    std::memcpy(&header, module.constData(), sizeof header);
    return header;
}

template <typename T>
void Put(QByteArray &bytes, qsizetype offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The loadable segment that ends last in the file.
ElfW(Phdr) LastLoad(const QByteArray &module, qsizetype *offsetOfHeader)
{
    const ElfW(Ehdr) header = Header(module);
    ElfW(Phdr) last{};
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        const qsizetype at = qsizetype(header.e_phoff) + i * qsizetype(sizeof segment);
        std::memcpy(&segment, module.constData() + at, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz >= last.p_offset + last.p_filesz) {
            last = segment;
            *offsetOfHeader = at;
        }
    }
    return last;
}

// An architecture other than this machine's, for e_machine.
constexpr ElfW(Half) OtherMachine()
{
#if defined(__aarch64__)
    return EM_X86_64;
#else
    return EM_AARCH64;
#endif
}

} // namespace

void TestModuleFile::initTestCase()
{
    QVERIFY(FRoot.isValid());
    QFile module(QCoreApplication::applicationDirPath() + QStringLiteral("/geometrics.so"));
    QVERIFY(module.open(QIODevice::ReadOnly));
    FModule = module.readAll();
    QVERIFY(FModule.size() > 8192);
    QCOMPARE(::chmod(QFile::encodeName(FRoot.path()).constData(), 0755), 0);
}

QString TestModuleFile::Write(const QString &name, const QByteArray &bytes, mode_t mode) const
{
    const QString path = FRoot.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

void TestModuleFile::judgesTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const ElfW(Ehdr) header = Header(FModule);
    const QString folder = FRoot.path() + u'/';

    QTest::newRow("the module as built") << Write("good/geometrics.so", FModule) << "Loadable";
    QFile::link(folder + "good/geometrics.so", folder + "good/link.so");
    QTest::newRow("a link to it") << folder + "good/link.so" << "Loadable";

    QTest::newRow("cut to 4096 bytes") << Write("cut4096.so", FModule.left(4096)) << "Damaged";
    QTest::newRow("cut before its section headers")
        << Write("cutsections.so", FModule.left(qsizetype(header.e_shoff))) << "Damaged";
    qsizetype phdrAt = 0;
    const ElfW(Phdr) last = LastLoad(FModule, &phdrAt);
    QTest::newRow("cut inside its last loadable segment")
        << Write("cutsegment.so", FModule.left(qsizetype(last.p_offset + last.p_filesz) - 1)) << "Damaged";
    QByteArray longSegment = FModule;
    Put(longSegment, phdrAt + qsizetype(offsetof(ElfW(Phdr), p_filesz)), ElfW(Xword)(FModule.size()));
    QTest::newRow("a segment said to reach past the end") << Write("longsegment.so", longSegment) << "Damaged";
    QByteArray farTable = FModule;
    Put(farTable, qsizetype(offsetof(ElfW(Ehdr), e_phoff)), ElfW(Off)(FModule.size() - 8));
    QTest::newRow("program headers past the end") << Write("farphdr.so", farTable) << "Damaged";
    QTest::newRow("only the ELF header") << Write("header.so", FModule.left(sizeof(ElfW(Ehdr)))) << "Damaged";

    QTest::newRow("empty") << Write("empty.so", {}) << "NotElf";
    QTest::newRow("text") << Write("text.so", "not a library, just some text\n") << "NotElf";
    QByteArray otherMachine = FModule;
    Put(otherMachine, qsizetype(offsetof(ElfW(Ehdr), e_machine)), OtherMachine());
    QTest::newRow("another architecture") << Write("machine.so", otherMachine) << "OtherMachine";
    QByteArray otherClass = FModule;
    otherClass[EI_CLASS] = header.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
    QTest::newRow("another word size") << Write("class.so", otherClass) << "OtherMachine";
    QByteArray otherOrder = FModule;
    otherOrder[EI_DATA] = header.e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
    QTest::newRow("another byte order") << Write("order.so", otherOrder) << "OtherMachine";
    QByteArray program = FModule;
    Put(program, qsizetype(offsetof(ElfW(Ehdr), e_type)), ElfW(Half)(ET_EXEC));
    QTest::newRow("a program, not a library") << Write("program.so", program) << "NotSharedObject";

    QDir().mkpath(folder + "folder.so");
    QTest::newRow("a folder") << folder + "folder.so" << "NotRegular";
    ::mkfifo(QFile::encodeName(folder + "pipe.so").constData(), 0644);
    QTest::newRow("a pipe") << folder + "pipe.so" << "NotRegular";
    QTest::newRow("no file") << folder + "none.so" << "Missing";
    QFile::link(folder + "nowhere/geometrics.so", folder + "dangling.so");
    QTest::newRow("a dangling link") << folder + "dangling.so" << "Missing";
    QTest::newRow("no name") << QString() << "Missing";

    QTest::newRow("mode 000") << Write("mode000.so", FModule, 0) << "Unreadable";
    QTest::newRow("write-only for its owner") << Write("mode200.so", FModule, 0200) << "Unreadable";
    QTest::newRow("writable by every user") << Write("mode666.so", FModule, 0666) << "WritableByOthers";
    QTest::newRow("group-writable") << Write("mode664.so", FModule, 0664) << "Loadable";

    const QString open = Write("open/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "open").constData(), 0777);
    QTest::newRow("in a folder every user can write") << open << "FolderWritableByOthers";
    const QString sticky = Write("sticky/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "sticky").constData(), 01777);
    QTest::newRow("in such a folder with the sticky bit") << sticky << "Loadable";
    QFile::link(open, folder + "good/toopen.so");
    QTest::newRow("a link to a module in an open folder") << folder + "good/toopen.so" << "FolderWritableByOthers";
    QFile::link(folder + "good/geometrics.so", folder + "open/link.so");
    QTest::newRow("a link in an open folder to a good module") << folder + "open/link.so" << "FolderWritableByOthers";
}

void TestModuleFile::judgesTheFile()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromLatin1(Name(TModuleFile::Check(QFile::encodeName(path)))), expected);
}

void TestModuleFile::givesTheFileItLookedAt()
{
    const QString target = Write("given/geometrics.so", FModule);
    QVERIFY(QFile::link(target, FRoot.filePath(QStringLiteral("given/link.so"))));
    QByteArray real = "unchanged";
    QCOMPARE(Name(TModuleFile::Check(QFile::encodeName(FRoot.filePath(QStringLiteral("given/link.so"))), &real)),
             "Loadable");
    QCOMPARE(real, QFile::encodeName(QFileInfo(target).canonicalFilePath()));
    QCOMPARE(Name(TModuleFile::Check(QFile::encodeName(FRoot.filePath(QStringLiteral("cut4096.so"))), &real)),
             "Damaged");
    QVERIFY(real.isEmpty());
}

QTEST_GUILESS_MAIN(TestModuleFile)
#include "tst_modulefile.moc"
