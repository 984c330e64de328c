#include "filereplacement.h"
#include "messageexcerpt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// The replacement keeps the mode of the file it replaces; a new file gets what the user's umask allows.
void SetFileMode(const QString &path, const QString &replaced)
{
#if defined(Q_OS_UNIX)
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(replaced).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(QFile::encodeName(path).constData(), mode);
#else
    Q_UNUSED(path);
    Q_UNUSED(replaced);
#endif
}

QString Quoted(const QString &path)
{
    return QStringLiteral("\u201E%1\u201D").arg(PathExcerpt(QDir::toNativeSeparators(path)));
}

} // namespace

TFileReplacement::TFileReplacement(const QString &target)
    : FTarget(target)
{
    QFileInfo info(target);
    // A link is followed: the file it names gets the content, the link stays.
    if (info.exists() && info.isSymLink())
        info = QFileInfo(info.canonicalFilePath());
    FPath = info.absoluteFilePath();
    if (info.isDir())
        Fail(QStringLiteral("to jest folder"));
    FDirect = info.exists() && !info.isFile();
    if (!FDirect && info.exists() && !info.isWritable())
        Fail(QStringLiteral("plik jest tylko do odczytu"));
    const QDir folder = info.absoluteDir();
    if (!FDirect && !folder.exists())
        Fail(QStringLiteral("folder %1 nie istnieje").arg(Quoted(folder.path())));

    QTemporaryFile temporary(FDirect ? QDir(QDir::tempPath()).filePath(QStringLiteral("kalkulator-XXXXXX.part"))
                                     : folder.filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX.part")));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        if (FDirect)
            Fail(QStringLiteral("nie można utworzyć pliku tymczasowego"));
        Fail(QStringLiteral("nie można tworzyć plików w folderze %1 (folder tylko do odczytu albo brak uprawnień)")
                 .arg(Quoted(folder.path())));
    }
    FTemporary = temporary.fileName();
}

TFileReplacement::~TFileReplacement()
{
    if (!FCommitted && !FTemporary.isEmpty())
        QFile::remove(FTemporary);
}

void TFileReplacement::Fail(const QString &reason) const
{
    throw EFileWrite(QStringLiteral("Nie można zapisać pliku %1: %2.").arg(Quoted(FTarget), reason));
}

void TFileReplacement::Commit(const std::function<bool(const QString &path)> &complete)
{
    if (complete && !complete(FTemporary))
        Fail(QStringLiteral("zapis został przerwany, na przykład z braku miejsca na dysku"));

    if (FDirect) {
        QFile source(FTemporary);
        QFile device(FPath);
        if (!source.open(QIODevice::ReadOnly) || !device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            Fail(QStringLiteral("brak dostępu"));
        // Unbuffered, so that a device that takes nothing more (a full disk) is noticed at once.
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 16);
            if (block.isEmpty() || device.write(block) != block.size())
                Fail(QStringLiteral("zapis został przerwany, na przykład z braku miejsca na dysku"));
        }
        device.close();
        if (device.error() != QFileDevice::NoError)
            Fail(QStringLiteral("zapis został przerwany, na przykład z braku miejsca na dysku"));
        return;
    }

    SetFileMode(FTemporary, FPath);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(FTemporary.toStdU16String()),
                            std::filesystem::path(FPath.toStdU16String()), error);
    if (error)
        Fail(QStringLiteral("nie można zastąpić go nowym plikiem"));
    FCommitted = true;
}

bool PdfFileIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 32)
        return false;
    // The trailer: "startxref\n<offset>\n%%EOF", at most a few dozen bytes from the end.
    const qint64 tailSize = qMin<qint64>(size, 1024);
    file.seek(size - tailSize);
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
    file.seek(offset);
    return file.read(4) == "xref";
}
