/*
 * Tests TModuleFile's judgement of a shared-library path before the dynamic loader sees it. The
 * data slot builds every case under one temporary folder from copies of the built geometrics.so:
 * cut or patched in their ELF headers, replaced by other kinds of file, given other modes, owners,
 * groups or access lists, or reached through links and folders that others can write. Each case
 * comes with the verdict it should get and a tag saying what it needs. judgesTheFile skips the
 * cases that cannot run here and fails those marked "-", which could have been laid out but were
 * not. Two more tests check the file and reason a TModuleFile reports, and that Load still gives a
 * working module after another file has been renamed onto the checked name.
 */
#include "modulefile.h"
#include "otheruser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>
#include <grp.h>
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
    // Reads the built module into FModule and sets the mode of the root folder before any case is
    // written.
    void initTestCase();
    void judgesTheFile_data();
    void judgesTheFile();
    void givesTheFileItLookedAt();
    void loadsTheFileItLookedAtThoughItsNameNowLeadsElsewhere();

private:
    // Writes bytes to name under the fixture folder with the given mode; returns its path.
    QString Write(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const;

    // Gives path to owner ("other": the other user) and group ("other": its private group, or a
    // group's name); empty keeps the one it has. False when that cannot be done.
    bool Own(const QString &path, const QString &owner, const QString &group) const;

    // Every case is written under this folder, which is removed with the test object.
    QTemporaryDir FRoot;
    QByteArray FModule; // geometrics.so as built
    // Used only when Made() is true; otherwise cases tagged "other" or "acl" are skipped with
    // WhyNot().
    TOtherUser FOther{"daemon"};
};

namespace {

// Turns a verdict into its enumerator's name, so that comparisons print readable words; a value
// that matches no case gives "?".
const char *Name(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Loadable: return "Loadable";
    case TVerdict::Missing: return "Missing";
    case TVerdict::NotRegular: return "NotRegular";
    case TVerdict::Unreadable: return "Unreadable";
    case TVerdict::OwnedByOthers: return "OwnedByOthers";
    case TVerdict::WritableByOthers: return "WritableByOthers";
    case TVerdict::FolderOwnedByOthers: return "FolderOwnedByOthers";
    case TVerdict::FolderWritableByOthers: return "FolderWritableByOthers";
    case TVerdict::NotElf: return "NotElf";
    case TVerdict::OtherMachine: return "OtherMachine";
    case TVerdict::NotSharedObject: return "NotSharedObject";
    case TVerdict::Damaged: return "Damaged";
    }
    return "?";
}

// Copies the ELF header from the start of the bytes, so the module must be at least that long;
// every caller passes the full module, which is checked to exceed 8192 bytes.
ElfW(Ehdr) Header(const QByteArray &module)
{
    ElfW(Ehdr) header;
    std::memcpy(&header, module.constData(), sizeof header);
    return header;
}

// Writes the raw bytes of value at offset in the host's byte order; offset plus sizeof value must
// lie within bytes.
template <typename T>
void Put(QByteArray &bytes, qsizetype offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The loadable segment that ends last in the file.
ElfW(Phdr) LastLoad(const QByteArray &module, qsizetype *offsetOfHeader)
{
    // Program headers start at e_phoff and follow one another at sizeof(Phdr) bytes each.
    const ElfW(Ehdr) header = Header(module);
    ElfW(Phdr) last{};
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        const qsizetype at = qsizetype(header.e_phoff) + i * qsizetype(sizeof segment);
        std::memcpy(&segment, module.constData() + at, sizeof segment);
        // last starts zeroed, so the first PT_LOAD always qualifies, and >= lets a later segment
        // with the same end win. For segments ending at 0x1000 and then 0x3000, the second is
        // chosen. With no PT_LOAD, *offsetOfHeader is left untouched and a zeroed segment is
        // returned.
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
    // On an AArch64 host, x86-64 is the other machine; on any other host AArch64 is, so the
    // patched e_machine differs from the host's.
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
    // The module must be longer than 8192 bytes, so that the 4096-byte copy is really cut short.
    QVERIFY(FModule.size() > 8192);
    // The root gets a fixed mode that is writable by its owner only, so each case's verdict comes
    // from the folders made under it.
    QCOMPARE(::chmod(QFile::encodeName(FRoot.path()).constData(), 0755), 0);
}

QString TestModuleFile::Write(const QString &name, const QByteArray &bytes, mode_t mode) const
{
    const QString path = FRoot.filePath(name);
    // Makes the parent folders for nested names such as "othersabove/below/geometrics.so".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An empty path comes back on failure; Check judges that Missing, so any row expecting another
    // verdict fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

bool TestModuleFile::Own(const QString &path, const QString &owner, const QString &group) const
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // lstat, like the lchown below, acts on a link itself rather than on its target.
    if (::lstat(name.constData(), &status) != 0)
        return false;
    // Starting from the current owner and group means an empty argument keeps them.
    uid_t uid = status.st_uid;
    gid_t gid = status.st_gid;
    if (owner == QLatin1String("other")) {
        if (!FOther.Made())
            return false;
        uid = FOther.Uid();
    }
    if (group == QLatin1String("other")) {
        if (!FOther.Made())
            return false;
        gid = FOther.Gid();
    } else if (!group.isEmpty()) {
        // The group is looked up by name; an unknown group makes the call return false, and the
        // row then gets "-" when it could otherwise run.
        const struct group *entry = ::getgrnam(group.toLatin1().constData());
        if (!entry)
            return false;
        gid = entry->gr_gid;
    }
    // chown may clear the sticky bit and the set-ID bits: the mode is put back.
    return ::lchown(name.constData(), uid, gid) == 0
        && (S_ISLNK(status.st_mode) || ::chmod(name.constData(), status.st_mode & 07777) == 0);
}

void TestModuleFile::judgesTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // "": anyone; "root"; "other": another account's files, which needs root; "acl": that and setfacl
    QTest::addColumn<QString>("needs");

    const ElfW(Ehdr) header = Header(FModule);
    const QString folder = FRoot.path() + u'/';
    // What a case needs; "-" when it could have been laid out here and was not.
    const auto Needing = [this](const char *what, bool laidOut) {
        const bool possible = ::geteuid() == 0 && (qstrcmp(what, "root") == 0 || FOther.Made())
            && (qstrcmp(what, "acl") != 0 || !QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty());
        return QString::fromLatin1(!possible || laidOut ? what : "-");
    };

    QTest::newRow("the module as built") << Write("good/geometrics.so", FModule) << "Loadable" << "";
    QFile::link(folder + "good/geometrics.so", folder + "good/link.so");
    // The check follows the link to the good module, so the verdict is the same.
    QTest::newRow("a link to it") << folder + "good/link.so" << "Loadable" << "";

    // 4096 bytes hold the headers but not the rest of the file.
    QTest::newRow("cut to 4096 bytes") << Write("cut4096.so", FModule.left(4096)) << "Damaged" << "";
    QTest::newRow("cut before its section headers")
        << Write("cutsections.so", FModule.left(qsizetype(header.e_shoff))) << "Damaged" << "";
    qsizetype phdrAt = 0;
    const ElfW(Phdr) last = LastLoad(FModule, &phdrAt);
    QTest::newRow("cut inside its last loadable segment")
        << Write("cutsegment.so", FModule.left(qsizetype(last.p_offset + last.p_filesz) - 1)) << "Damaged" << "";
    QByteArray longSegment = FModule;
    // p_filesz of the last loadable segment becomes the whole file's size; starting at its
    // p_offset, the segment now ends past the end of the file.
    Put(longSegment, phdrAt + qsizetype(offsetof(ElfW(Phdr), p_filesz)), ElfW(Xword)(FModule.size()));
    QTest::newRow("a segment said to reach past the end") << Write("longsegment.so", longSegment) << "Damaged" << "";
    QByteArray farTable = FModule;
    // The program header table now starts 8 bytes before the end of the file, so it cannot fit.
    Put(farTable, qsizetype(offsetof(ElfW(Ehdr), e_phoff)), ElfW(Off)(FModule.size() - 8));
    QTest::newRow("program headers past the end") << Write("farphdr.so", farTable) << "Damaged" << "";
    QTest::newRow("only the ELF header") << Write("header.so", FModule.left(sizeof(ElfW(Ehdr)))) << "Damaged" << "";

    QTest::newRow("empty") << Write("empty.so", {}) << "NotElf" << "";
    QTest::newRow("text") << Write("text.so", "not a library, just some text\n") << "NotElf" << "";
    QByteArray otherMachine = FModule;
    Put(otherMachine, qsizetype(offsetof(ElfW(Ehdr), e_machine)), OtherMachine());
    QTest::newRow("another architecture") << Write("machine.so", otherMachine) << "OtherMachine" << "";
    QByteArray otherClass = FModule;
    // The class byte is flipped between 32 and 64 bits while the rest of the file stays as built.
    otherClass[EI_CLASS] = header.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
    QTest::newRow("another word size") << Write("class.so", otherClass) << "OtherMachine" << "";
    QByteArray otherOrder = FModule;
    otherOrder[EI_DATA] = header.e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
    QTest::newRow("another byte order") << Write("order.so", otherOrder) << "OtherMachine" << "";
    QByteArray program = FModule;
    // e_type is set to an executable; the rest of the file is unchanged.
    Put(program, qsizetype(offsetof(ElfW(Ehdr), e_type)), ElfW(Half)(ET_EXEC));
    QTest::newRow("a program, not a library") << Write("program.so", program) << "NotSharedObject" << "";

    QDir().mkpath(folder + "folder.so");
    QTest::newRow("a folder") << folder + "folder.so" << "NotRegular" << "";
    ::mkfifo(QFile::encodeName(folder + "pipe.so").constData(), 0644);
    QTest::newRow("a pipe") << folder + "pipe.so" << "NotRegular" << "";
    QTest::newRow("no file") << folder + "none.so" << "Missing" << "";
    // The link's target does not exist, so the name counts as missing.
    QFile::link(folder + "nowhere/geometrics.so", folder + "dangling.so");
    QTest::newRow("a dangling link") << folder + "dangling.so" << "Missing" << "";
    // An empty QString encodes to an empty byte array.
    QTest::newRow("no name") << QString() << "Missing" << "";

    QTest::newRow("mode 000") << Write("mode000.so", FModule, 0) << "Unreadable" << "";
    // The owner can write but not read, so the module cannot be read.
    QTest::newRow("write-only for its owner") << Write("mode200.so", FModule, 0200) << "Unreadable" << "";
    QTest::newRow("writable by every user") << Write("mode666.so", FModule, 0666) << "WritableByOthers" << "";
    const QString privateGroup = Write("mode664.so", FModule, 0664);
    // As root, owner and group both become root's, so the group-write bit gives nobody else
    // access.
    QTest::newRow("group-writable, its owner's private group")
        << privateGroup << "Loadable" << Needing("root", Own(privateGroup, {}, "root"));
    const QString sharedGroup = Write("mode664users.so", FModule, 0664);
    // The group is set to "users", a group of several users, so its write bit counts as others'.
    QTest::newRow("group-writable, a group of several users")
        << sharedGroup << "WritableByOthers" << Needing("root", Own(sharedGroup, {}, "users"));
    const QString othersGroup = Write("mode664other.so", FModule, 0664);
    QTest::newRow("group-writable, another user's private group")
        << othersGroup << "WritableByOthers" << Needing("other", Own(othersGroup, {}, "other"));
    // An access list lets its named users in with the group's bits: with one, those count as others'.
    const auto GrantWrite = [this](const QString &path) {
        return FOther.Made() && Own(path, {}, "root")
            && QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), "u:" + FOther.Name() + ":rwx", path}) == 0;
    };
    const QString listed = Write("mode664acl.so", FModule, 0664);
    QTest::newRow("group-writable, its owner's private group, an access list naming another user")
        << listed << "WritableByOthers" << Needing("acl", GrantWrite(listed));
    const QString inListed = Write("aclfolder/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "aclfolder").constData(), 0775);
    QTest::newRow("in a folder whose access list names another user")
        << inListed << "FolderWritableByOthers" << Needing("acl", GrantWrite(folder + "aclfolder"));
    const QString othersFile = Write("others.so", FModule);
    // Only the owner changes to the other user; the mode stays 0644.
    QTest::newRow("owned by another user") << othersFile << "OwnedByOthers" << Needing("other", Own(othersFile, "other", {}));

    const QString open = Write("open/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "open").constData(), 0777);
    QTest::newRow("in a folder every user can write") << open << "FolderWritableByOthers" << "";
    const QString sticky = Write("sticky/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "sticky").constData(), 01777);
    QTest::newRow("in such a folder with the sticky bit") << sticky << "FolderWritableByOthers" << "";
    // A link counts with the folder of its target as well as its own folder: here the target lies
    // in the open folder.
    QFile::link(open, folder + "good/toopen.so");
    QTest::newRow("a link to a module in an open folder") << folder + "good/toopen.so" << "FolderWritableByOthers" << "";
    QFile::link(folder + "good/geometrics.so", folder + "open/link.so");
    QTest::newRow("a link in an open folder to a good module") << folder + "open/link.so" << "FolderWritableByOthers" << "";
    QDir().mkpath(folder + "sub");
    // The relative target is resolved from the link's folder: sub/../good/geometrics.so.
    QFile::link(QStringLiteral("../good/geometrics.so"), folder + "sub/up.so");
    QTest::newRow("a relative link up and into another folder") << folder + "sub/up.so" << "Loadable" << "";

    const QString inOthers = Write("others/geometrics.so", FModule);
    QTest::newRow("in another user's folder")
        << inOthers << "FolderOwnedByOthers" << Needing("other", Own(folder + "others", "other", {}));
    QFile::link(folder + "good/geometrics.so", folder + "others/link.so");
    // The case is laid out by the earlier Own of the "others" folder; the link is added inside it
    // by the running user.
    QTest::newRow("a link in another user's folder to a good module")
        << folder + "others/link.so" << "FolderOwnedByOthers" << Needing("other", true);
    const QString belowOthers = Write("othersabove/below/geometrics.so", FModule);
    QTest::newRow("under a folder above that another user owns")
        << belowOthers << "FolderOwnedByOthers" << Needing("other", Own(folder + "othersabove", "other", {}));
    const QString belowOpen = Write("openabove/below/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "openabove").constData(), 0777);
    QTest::newRow("under a folder above that every user can write") << belowOpen << "FolderWritableByOthers" << "";
    const QString belowSticky = Write("stickyabove/below/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "stickyabove").constData(), 01777);
    QTest::newRow("under a sticky folder above that root owns, as /tmp")
        << belowSticky << "Loadable" << Needing("root", true);
    // Whoever may add a link there chooses where it leads, sticky bit or not.
    QFile::link(folder + "good/geometrics.so", folder + "stickyabove/link.so");
    QTest::newRow("a link in a sticky folder that root owns")
        << folder + "stickyabove/link.so" << "FolderWritableByOthers" << Needing("root", true);
    const QString belowOthersSticky = Write("stickyothers/below/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "stickyothers").constData(), 01777);
    QTest::newRow("under a sticky folder above that another user owns")
        << belowOthersSticky << "FolderOwnedByOthers" << Needing("other", Own(folder + "stickyothers", "other", {}));
    const QString belowGroup = Write("groupabove/below/geometrics.so", FModule);
    ::chmod(QFile::encodeName(folder + "groupabove").constData(), 0775);
    // The folder above gets 0775 with the "users" group, so its group-write bit counts as others'.
    QTest::newRow("under a folder above that a group of several users can write")
        << belowGroup << "FolderWritableByOthers" << Needing("root", Own(folder + "groupabove", {}, "users"));
}

void TestModuleFile::judgesTheFile()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QString, needs);
    // "other" and "acl" both need the other account, so they are skipped when it could not be
    // made.
    if ((needs == QLatin1String("other") || needs == QLatin1String("acl")) && !FOther.Made())
        QSKIP(qPrintable(FOther.WhyNot()));
    if (needs == QLatin1String("acl") && QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty())
        QSKIP("Not run: setfacl (Debian package acl) is missing.");
    if (needs == QLatin1String("root") && ::geteuid() != 0)
        QSKIP("Not run: the file's owner and group are root's here, which needs root.");
    // "-" means the case could be laid out here and was not, which fails rather than skips.
    QVERIFY2(needs != QLatin1String("-"), "the case could not be laid out");
    // The path is encoded with the file system's encoding, as for a real load.
    QCOMPARE(QString::fromLatin1(Name(TModuleFile::Check(QFile::encodeName(path)))), expected);
}

void TestModuleFile::givesTheFileItLookedAt()
{
    const QString target = Write("given/geometrics.so", FModule);
    QVERIFY(QFile::link(target, FRoot.filePath(QStringLiteral("given/link.so"))));
    const TModuleFile linked(QFile::encodeName(FRoot.filePath(QStringLiteral("given/link.so"))).constData());
    QCOMPARE(Name(linked.Verdict()), "Loadable");
    // File() names the canonical target the link leads to, not the link itself.
    QCOMPARE(QByteArray(linked.File()), QFile::encodeName(QFileInfo(target).canonicalFilePath()));
    // A loadable file has an empty reason.
    QCOMPARE(QByteArray(linked.Reason()), QByteArray());
    // cut4096.so was written by judgesTheFile_data, which runs earlier in the same run.
    const TModuleFile cut(QFile::encodeName(FRoot.filePath(QStringLiteral("cut4096.so"))).constData());
    QCOMPARE(Name(cut.Verdict()), "Damaged");
    QCOMPARE(QString::fromUtf8(cut.Reason()),
             QStringLiteral("Plik %1 jest uszkodzony lub niekompletny.").arg(FRoot.filePath(QStringLiteral("cut4096.so"))));
}

// A name can be given to another file between the check and the load (by an update, or by anyone
// who may write the folder): what is loaded is still the file that was checked.
void TestModuleFile::loadsTheFileItLookedAtThoughItsNameNowLeadsElsewhere()
{
    const QString path = Write("swapped/geometrics.so", FModule);
    // The first 20,000 bytes of the module, written under another name and renamed onto the
    // checked name after the check.
    const QString other = Write("swapped/other.so", FModule.left(20000));
    TModuleFile file(QFile::encodeName(path).constData());
    QCOMPARE(Name(file.Verdict()), "Loadable");
    // rename replaces the checked name in one step, after Verdict has already been read.
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    // On failure, the reason becomes the message of the QVERIFY2 below.
    void *module = file.Load();
    QVERIFY2(module, file.Reason());
    // The module's Geom_RectWidth entry must be found in what Load returned.
    QVERIFY(TModuleFile::Entry(module, "Geom_RectWidth"));
}

// Builds a QCoreApplication with no GUI, which is enough for file checks and loading.
QTEST_GUILESS_MAIN(TestModuleFile)
#include "tst_modulefile.moc"
