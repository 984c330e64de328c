#include "filereplacement.h"
#include "messageexcerpt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>
#endif

namespace {

QString Quoted(const QString &path)
{
    return QStringLiteral("\u201E%1\u201D").arg(PathExcerpt(QDir::toNativeSeparators(path)));
}

[[noreturn]] void Fail(const QString &target, const QString &reason)
{
    throw EFileWrite(QStringLiteral("Nie można zapisać pliku %1: %2.").arg(Quoted(target), reason));
}

const QString FolderText = QStringLiteral("to jest folder");
const QString ReadOnlyText = QStringLiteral("plik jest tylko do odczytu");
const QString InterruptedText = QStringLiteral("zapis został przerwany, na przykład z braku miejsca na dysku");
const QString NotReplacedText = QStringLiteral("nie można zastąpić go nowym plikiem");

QString SwappedText(const QString &folder)
{
    return QStringLiteral("plik tymczasowy w folderze %1 został podmieniony").arg(Quoted(folder));
}

QString UnwritableFolderText(const QString &folder)
{
    return QStringLiteral("nie można tworzyć plików w folderze %1 (folder tylko do odczytu albo brak uprawnień)")
        .arg(Quoted(folder));
}

} // namespace

#if defined(Q_OS_UNIX)

namespace {

// A hidden name beside the target for the content while it is not yet in place.
QByteArray TemporaryName(const QByteArray &target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char &c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    // Short enough for any file system's name limit, whatever the target's length.
    return '.' + target.left(200) + '.' + suffix + ".part";
}

// The new files that have a name in their folder, for the signal handler, which may only read
// plain memory and make async-signal-safe calls.
struct TPendingName
{
    volatile sig_atomic_t Armed = 0;
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
};
TPendingName PendingNames[4];
bool SlotTaken[4] = {};

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CleanupSignalCount = 3;
struct sigaction PreviousActions[CleanupSignalCount];
bool HandlerInstalled[CleanupSignalCount] = {};
int HandlerUsers = 0;

extern "C" void RemovePendingNames(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    for (TPendingName &pending : PendingNames)
        if (pending.Armed)
            ::unlinkat(pending.Folder, pending.Name, 0);
    errno = savedErrno;
    for (int i = 0; i < CleanupSignalCount; ++i) {
        if (CleanupSignals[i] != signal)
            continue;
        const struct sigaction &previous = PreviousActions[i];
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            // The signal ends the process as it would have without the handler.
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        }
    }
}

// While a replacement lives, the signals that end a program remove its named new file first.
// A signal the program ignores (nohup) stays ignored.
void InstallCleanupHandler()
{
    if (HandlerUsers++ > 0)
        return;
    struct sigaction action {};
    action.sa_sigaction = RemovePendingNames;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : CleanupSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < CleanupSignalCount; ++i) {
        struct sigaction current {};
        ::sigaction(CleanupSignals[i], nullptr, &current);
        const bool ignored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
        HandlerInstalled[i] = !ignored;
        if (HandlerInstalled[i])
            ::sigaction(CleanupSignals[i], &action, &PreviousActions[i]);
    }
}

void RemoveCleanupHandler()
{
    if (--HandlerUsers > 0)
        return;
    for (int i = 0; i < CleanupSignalCount; ++i)
        if (HandlerInstalled[i])
            ::sigaction(CleanupSignals[i], &PreviousActions[i], nullptr);
}

// Holds the cleanup signals back while a name is created or removed together with its record.
class TSignalsHeld
{
public:
    TSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : CleanupSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &FPrevious);
    }
    ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }
    TSignalsHeld(const TSignalsHeld &) = delete;
    TSignalsHeld &operator=(const TSignalsHeld &) = delete;

private:
    sigset_t FPrevious;
};

// The system's rule for folders where every user may create files (sticky and world-writable,
// as /tmp): a link there is followed only when it belongs to the follower or to the folder's
// owner, and a file of someone else is not opened for writing. The rule holds here whatever
// fs.protected_symlinks and fs.protected_regular say.
bool ForbiddenInSharedFolder(const struct stat &folder, const struct stat &entry)
{
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

} // namespace

class TFileReplacement::TPrivate
{
public:
    explicit TPrivate(const QString &target) : FTarget(target) {}
    ~TPrivate();

    void Open();
    void Commit(const std::function<bool(QIODevice &)> &complete);

    QFile Content;

private:
    enum class TEntry { Absent, Replaceable };
    [[noreturn]] void Fail(const QString &reason) const { ::Fail(FTarget, reason); }
    // What stands at the target's name now; raises EFileWrite when it may not be replaced.
    TEntry Examine(struct stat &entry) const;
    void CreateContentFile(mode_t mode);
    bool LinkContentAs(const QByteArray &name) const;
    void LinkUnderTemporaryName();
    bool NamesContent(const QByteArray &name) const;
    void Arm();
    void Disarm();

    QString FTarget;
    QString FFolderPath; // absolute, for messages
    QByteArray FName;    // the target's name in its folder
    int FFolder = -1;
    bool FFolderSyncable = false;
    struct stat FFolderStat {};
    int FFile = -1;
    bool FUnnamed = false;         // made with O_TMPFILE: no name until it is linked in
    QByteArray FTemporaryName;     // the new file's name while it has one other than the target's
    int FSlot = -1;
    bool FHandlerInstalled = false;
};

void TFileReplacement::TPrivate::Open()
{
    const qsizetype slash = FTarget.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : FTarget.left(slash);
    const QString name = FTarget.mid(slash + 1);
    FFolderPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        Fail(FolderText);
    FName = QFile::encodeName(name);

    // O_DIRECTORY fails on anything else before it is opened: a pipe there cannot block.
    const QByteArray folderName = QFile::encodeName(folder);
    FFolder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    FFolderSyncable = FFolder >= 0;
    if (FFolder < 0 && errno == EACCES)
        FFolder = ::open(folderName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Fail(QStringLiteral("folder %1 nie istnieje").arg(Quoted(FFolderPath)));
        if (errno == EACCES)
            Fail(QStringLiteral("brak dostępu do folderu %1").arg(Quoted(FFolderPath)));
        Fail(QStringLiteral("nie można otworzyć folderu %1").arg(Quoted(FFolderPath)));
    }
    if (::fstat(FFolder, &FFolderStat) != 0)
        Fail(QStringLiteral("nie można otworzyć folderu %1").arg(Quoted(FFolderPath)));

    struct stat entry {};
    const bool replacesFile = Examine(entry) == TEntry::Replaceable && S_ISREG(entry.st_mode);
    InstallCleanupHandler();
    FHandlerInstalled = true;
    for (int i = 0; i < int(std::size(SlotTaken)); ++i) {
        if (!SlotTaken[i]) {
            SlotTaken[i] = true;
            FSlot = i;
            break;
        }
    }
    // Never more open to others than the file it replaces, even when the mode cannot be set.
    CreateContentFile(replacesFile ? (entry.st_mode & 0777) : 0666);
    // A file system without modes (vfat) refuses; the new file then has the mode it was made with.
    if (replacesFile)
        ::fchmod(FFile, entry.st_mode & 07777 & ~(S_ISUID | S_ISGID));
    if (!Content.open(FFile, QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        Fail(UnwritableFolderText(FFolderPath));
}

TFileReplacement::TPrivate::TEntry TFileReplacement::TPrivate::Examine(struct stat &entry) const
{
    if (::fstatat(FFolder, FName.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return TEntry::Absent;
        if (errno == EACCES)
            Fail(QStringLiteral("brak dostępu do folderu %1").arg(Quoted(FFolderPath)));
        if (errno == ENAMETOOLONG)
            Fail(QStringLiteral("nazwa pliku jest za długa"));
        Fail(NotReplacedText);
    }
    switch (entry.st_mode & S_IFMT) {
    case S_IFREG:
        if (ForbiddenInSharedFolder(FFolderStat, entry))
            Fail(QStringLiteral("to plik innego użytkownika w folderze, w którym każdy może tworzyć pliki"));
        if (::faccessat(FFolder, FName.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
            Fail(ReadOnlyText);
        return TEntry::Replaceable;
    case S_IFLNK:
        // Replaced, never followed: the file it names is left as it is.
        if (ForbiddenInSharedFolder(FFolderStat, entry))
            Fail(QStringLiteral("to dowiązanie symboliczne innego użytkownika w folderze, w którym każdy może "
                                "tworzyć pliki"));
        return TEntry::Replaceable;
    case S_IFDIR:
        Fail(FolderText);
    case S_IFIFO:
        Fail(QStringLiteral("to jest potok (FIFO), a nie zwykły plik"));
    case S_IFCHR:
    case S_IFBLK:
        Fail(QStringLiteral("to jest urządzenie, a nie zwykły plik"));
    case S_IFSOCK:
        Fail(QStringLiteral("to jest gniazdo, a nie zwykły plik"));
    default:
        Fail(QStringLiteral("to nie jest zwykły plik"));
    }
}

void TFileReplacement::TPrivate::CreateContentFile(mode_t mode)
{
#if defined(O_TMPFILE)
    // A file with no name: nothing is left behind whatever ends the program. Without /proc an
    // ordinary user could not give it a name later (linking a descriptor itself needs privilege on
    // older kernels), so a named file is made there instead.
    if (::faccessat(AT_FDCWD, "/proc/self/fd", X_OK, 0) == 0) {
        FFile = ::openat(FFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        FUnnamed = FFile >= 0;
        const bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        if (FFile < 0 && !unsupported) {
            if (errno == ENOSPC || errno == EDQUOT)
                Fail(InterruptedText);
            Fail(UnwritableFolderText(FFolderPath));
        }
    }
#endif
    for (int attempt = 0; FFile < 0 && attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(FName);
        const TSignalsHeld held;
        FFile = ::openat(FFolder, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
        if (FFile >= 0) {
            FTemporaryName = name;
            Arm();
        } else if (errno != EEXIST) {
            if (errno == ENOSPC || errno == EDQUOT)
                Fail(InterruptedText);
            Fail(UnwritableFolderText(FFolderPath));
        }
    }
    if (FFile < 0)
        Fail(UnwritableFolderText(FFolderPath));
}

// Gives the unnamed file a name in the folder; fails (EEXIST) when something has that name.
bool TFileReplacement::TPrivate::LinkContentAs(const QByteArray &name) const
{
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", FFile);
    if (::linkat(AT_FDCWD, self, FFolder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // /proc gone since the file was made: a privileged process may still link the descriptor itself.
    return ::linkat(FFile, "", FFolder, name.constData(), AT_EMPTY_PATH) == 0;
}

void TFileReplacement::TPrivate::LinkUnderTemporaryName()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TemporaryName(FName);
        const TSignalsHeld held;
        if (LinkContentAs(name)) {
            FTemporaryName = name;
            Arm();
            return;
        }
        if (errno != EEXIST)
            break;
    }
    if (errno == ENOSPC || errno == EDQUOT)
        Fail(InterruptedText);
    Fail(NotReplacedText);
}

bool TFileReplacement::TPrivate::NamesContent(const QByteArray &name) const
{
    struct stat named {};
    struct stat written {};
    return ::fstatat(FFolder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(FFile, &written) == 0
        && named.st_dev == written.st_dev && named.st_ino == written.st_ino;
}

void TFileReplacement::TPrivate::Arm()
{
    if (FSlot < 0 || FTemporaryName.size() > NAME_MAX)
        return;
    TPendingName &pending = PendingNames[FSlot];
    std::memcpy(pending.Name, FTemporaryName.constData(), size_t(FTemporaryName.size()) + 1);
    pending.Folder = FFolder;
    pending.Armed = 1;
}

void TFileReplacement::TPrivate::Disarm()
{
    if (FSlot >= 0)
        PendingNames[FSlot].Armed = 0;
}

void TFileReplacement::TPrivate::Commit(const std::function<bool(QIODevice &)> &complete)
{
    if (!Content.flush() || Content.error() != QFileDevice::NoError || (complete && !complete(Content)))
        Fail(InterruptedText);
    if (::fsync(FFile) != 0)
        Fail(InterruptedText);

    for (int attempt = 0;; ++attempt) {
        struct stat entry {};
        const TEntry now = Examine(entry);
        if (FUnnamed && FTemporaryName.isEmpty() && now == TEntry::Absent) {
            // Linked straight under the target's name: there is no moment with a second name.
            if (LinkContentAs(FName))
                break;
            // Someone made the name meanwhile: look at it again.
            if (errno == EEXIST && attempt < 3)
                continue;
            if (errno == ENOSPC || errno == EDQUOT)
                Fail(InterruptedText);
            Fail(NotReplacedText);
        }
        if (FTemporaryName.isEmpty())
            LinkUnderTemporaryName();
        // In a folder others may write to, the temporary name could have been swapped for their file.
        if (!NamesContent(FTemporaryName))
            Fail(SwappedText(FFolderPath));
        const TSignalsHeld held;
        if (::renameat(FFolder, FTemporaryName.constData(), FFolder, FName.constData()) != 0) {
            if (errno == EISDIR || errno == ENOTEMPTY)
                Fail(FolderText);
            Fail(NotReplacedText);
        }
        Disarm();
        FTemporaryName.clear();
        // Swapped between the look and the rename: what now stands at the target is not the report.
        if (!NamesContent(FName))
            Fail(SwappedText(FFolderPath));
        break;
    }
    // The new name lasts a crash of the machine too.
    if (FFolderSyncable)
        ::fsync(FFolder);
}

TFileReplacement::TPrivate::~TPrivate()
{
    if (!FTemporaryName.isEmpty()) {
        const TSignalsHeld held;
        if (NamesContent(FTemporaryName))
            ::unlinkat(FFolder, FTemporaryName.constData(), 0);
        Disarm();
    }
    Content.close();
    if (FFile >= 0)
        ::close(FFile);
    if (FFolder >= 0)
        ::close(FFolder);
    if (FSlot >= 0)
        SlotTaken[FSlot] = false;
    if (FHandlerInstalled)
        RemoveCleanupHandler();
}

#else

// Elsewhere the toolkit's exclusive temporary file beside the target holds the content.
class TFileReplacement::TPrivate
{
public:
    explicit TPrivate(const QString &target) : FTarget(target) {}

    void Open()
    {
        const QFileInfo info(FTarget);
        if (info.fileName().isEmpty() || info.isDir())
            ::Fail(FTarget, FolderText);
        if (info.exists() && !info.isFile())
            ::Fail(FTarget, QStringLiteral("to nie jest zwykły plik"));
        if (info.exists() && !info.isWritable())
            ::Fail(FTarget, ReadOnlyText);
        const QDir folder = info.absoluteDir();
        if (!folder.exists())
            ::Fail(FTarget, QStringLiteral("folder %1 nie istnieje").arg(Quoted(folder.path())));
        FPath = info.absoluteFilePath();
        FFile.setFileTemplate(folder.filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
        if (!FFile.open())
            ::Fail(FTarget, UnwritableFolderText(folder.path()));
    }

    void Commit(const std::function<bool(QIODevice &)> &complete)
    {
        if (!FFile.flush() || FFile.error() != QFileDevice::NoError || (complete && !complete(FFile)))
            ::Fail(FTarget, InterruptedText);
        FFile.setAutoRemove(false);
        FFile.close();
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(FFile.fileName().toStdU16String()),
                                std::filesystem::path(FPath.toStdU16String()), error);
        if (error) {
            QFile::remove(FFile.fileName());
            ::Fail(FTarget, NotReplacedText);
        }
    }

private:
    QString FTarget;
    QString FPath;
    QTemporaryFile FFile;

public:
    QTemporaryFile &Content = FFile;
};

#endif

TFileReplacement::TFileReplacement(const QString &target)
    : FTarget(target), d(std::make_unique<TPrivate>(target))
{
    d->Open();
}

TFileReplacement::~TFileReplacement() = default;

QIODevice &TFileReplacement::Content()
{
    return d->Content;
}

void TFileReplacement::Commit(const std::function<bool(QIODevice &content)> &complete)
{
    d->Commit(complete);
}

bool PdfFileIsComplete(QIODevice &file)
{
    const qint64 size = file.size();
    if (size < 32)
        return false;
    // The trailer: "startxref\n<offset>\n%%EOF", at most a few dozen bytes from the end.
    const qint64 tailSize = qMin<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize || !tail.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype start = tail.lastIndexOf("startxref");
    if (start < 0)
        return false;
    const QByteArray offsetText = tail.mid(start + 9).trimmed().split('\n').value(0).trimmed();
    bool ok = false;
    const qint64 offset = offsetText.toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size)
        return false;
    // Bytes lost anywhere before the table would shift it away from where the trailer says it is.
    return file.seek(offset) && file.read(4) == "xref";
}
