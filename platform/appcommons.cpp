#include "appcommons.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno> // program_invocation_name (glibc)

namespace {

// The real path of a regular file, links resolved; empty when there is none.
QString ExistingFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() ? file.canonicalFilePath() : QString();
}

QString WithTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The name the program was started by (argv[0]), before or without an application object.
QByteArray Argument0()
{
#if defined(__GLIBC__)
    return QByteArray(program_invocation_name);
#else
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.isEmpty() ? QByteArray() : QFile::encodeName(arguments.first());
#endif
}

// The executable's full path, links resolved, taken from the executable itself and never from the
// bare current directory; empty when nothing names it. Found once: start-up asks for the program's
// folder for every library it loads, and a file replaced later does not move the program.
QString ExecutablePath()
{
    static const QString path = [] {
        // Fails without /proc (a chroot or sandbox) and when the file was deleted or replaced while
        // running: the link then reads "... (deleted)".
        const QString kernelLink = ExistingFile(QStringLiteral("/proc/self/exe"));
        if (!kernelLink.isEmpty())
            return kernelLink;
        return ProgramFileFromArgument0(Argument0(), qgetenv("PATH"));
    }();
    return path;
}

} // namespace

QString ProgramFileFromArgument0(const QByteArray &argument0, const QByteArray &searchPath)
{
    if (argument0.isEmpty())
        return {};
    // A name with a slash is where the program was started from: relative names are relative to
    // the folder the program was started in.
    if (argument0.contains('/'))
        return ExistingFile(QFile::decodeName(argument0));
    // A bare name was found on the search path, as a shell finds it; with no PATH the shell's default.
    const QByteArray folders = searchPath.isNull() ? QByteArrayLiteral("/usr/local/bin:/usr/bin:/bin") : searchPath;
    for (const QByteArray &folder : folders.split(':')) {
        // An empty or relative entry would mean the current directory: never taken.
        if (!folder.startsWith('/'))
            continue;
        const QString file = ExistingFile(QFile::decodeName(folder + '/' + argument0));
        if (!file.isEmpty() && QFileInfo(file).isExecutable())
            return file;
    }
    return {};
}

TMyApplicationBase::TMyApplicationBase(const QString &versionBlock)
    : FVersionBlock(versionBlock)
{
    InitializeValues();
}

void TMyApplicationBase::InitializeValues()
{
    try {
        QFile file(FVersionBlock);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return;
        const QJsonObject root = document.object();
        const QJsonValue translations = root.value(QLatin1String("VarFileInfo")).toObject().value(QLatin1String("Translation"));
        if (!translations.isArray() || translations.toArray().isEmpty())
            return;
        const QJsonArray first = translations.toArray().first().toArray();
        if (first.size() < 2 || !first.at(0).isDouble() || !first.at(1).isDouble())
            return;
        // Both halves are 16-bit words, as in the version block of the original platform.
        const quint32 language = static_cast<quint32>(first.at(0).toInteger()) & 0xFFFFu;
        const quint32 codePage = static_cast<quint32>(first.at(1).toInteger()) & 0xFFFFu;
        const QString key = QStringLiteral("%1").arg(language * 65536u + codePage, 8, 16, QLatin1Char('0')).toUpper();

        const QJsonObject strings = root.value(QLatin1String("StringFileInfo")).toObject().value(key).toObject();
        FFileVersion = strings.value(QLatin1String("FileVersion")).toString();
        FProductName = strings.value(QLatin1String("ProductName")).toString();
        FProductVersion = strings.value(QLatin1String("ProductVersion")).toString();
        FCopyright = strings.value(QLatin1String("LegalCopyright")).toString();
    } catch (...) {
        // A program without readable version data still starts, with empty fields.
    }
}

QString TMyApplicationBase::GetDirectory() const
{
    const QString path = ExecutablePath();
    if (path.isEmpty())
        return {};
    return WithTrailingSlash(QFileInfo(path).path());
}

QString TMyApplicationBase::GetHintsDirectory() const
{
    const QString directory = GetDirectory();
    return directory.isEmpty() ? QString() : directory + QStringLiteral("hints/");
}

QString TMyApplicationBase::GetShortName() const
{
    return QFileInfo(ExecutablePath()).completeBaseName();
}

TMyApplication::TMyApplication(const QString &versionBlock)
    : TMyApplicationBase(versionBlock)
{
    FTitle = FProductName;
    FPublisherWebsite = QStringLiteral("https://zelvano.pl/kalkulatory/");
}

TMyApplication *MyApp()
{
    // Lives until the process ends: message boxes may need the title during shutdown.
    static TMyApplication *const instance = new TMyApplication();
    return instance;
}
