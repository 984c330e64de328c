#pragma once

// Places where a file cannot be written, made for one test and gone with it: a folder, a pipe, a
// device or a socket standing where the file should be, a read-only folder, a file-size limit, a
// full disk. Entries() lists the folder a failed write must leave as it was: the target's, or for
// the device the temporary one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

enum class TFaultPlaceKind { Folder, ReadOnlyFolder, Pipe, Device, Socket, FileSizeLimit, FullDisk };

class TFaultPlace
{
public:
    explicit TFaultPlace(TFaultPlaceKind kind) : FKind(kind)
    {
        if (!FRoot.isValid()) {
            Unavailable = QStringLiteral("no temporary folder");
            return;
        }
        const QDir root(FRoot.path());
        switch (kind) {
        case TFaultPlaceKind::Folder:
            FFolder = FRoot.path();
            Target = root.filePath(QStringLiteral("report.pdf"));
            root.mkdir(QStringLiteral("report.pdf"));
            break;
        case TFaultPlaceKind::ReadOnlyFolder:
            FFolder = root.filePath(QStringLiteral("read-only"));
            Target = FFolder + QStringLiteral("/report.pdf");
            root.mkdir(QStringLiteral("read-only"));
            // Permissions do not stop root; a read-only file system does.
            if (::geteuid() == 0)
                Mount(QStringLiteral("ro,size=64k"));
            else
                QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::ExeOwner);
            break;
        case TFaultPlaceKind::Pipe:
            // Nobody reads it: a program that opened it for writing would wait for ever.
            FFolder = FRoot.path();
            Target = root.filePath(QStringLiteral("report.pdf"));
            if (::mkfifo(QFile::encodeName(Target).constData(), 0600) != 0)
                Unavailable = QStringLiteral("cannot make a pipe here");
            break;
        case TFaultPlaceKind::Device:
            Target = QStringLiteral("/dev/null");
            // No temporary file for it may appear in the temporary folder: the test's own, so that
            // a left-over one shows.
            FFolder = root.filePath(QStringLiteral("tmp"));
            root.mkdir(QStringLiteral("tmp"));
            FOldTemp = qgetenv("TMPDIR");
            FTempSet = qputenv("TMPDIR", QFile::encodeName(FFolder));
            break;
        case TFaultPlaceKind::Socket: {
            FFolder = FRoot.path();
            Target = root.filePath(QStringLiteral("report.pdf"));
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(Target);
            FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (size_t(path.size()) >= sizeof address.sun_path || FSocket < 0) {
                Unavailable = QStringLiteral("cannot make a socket here");
                break;
            }
            std::copy(path.begin(), path.end(), address.sun_path);
            if (::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                Unavailable = QStringLiteral("cannot make a socket here");
            break;
        }
        case TFaultPlaceKind::FileSizeLimit:
            // A disk that takes only a few kilobytes more, for this process and the programs it
            // starts: a write past the limit fails (EFBIG) instead of ending the process (SIGXFSZ).
            FFolder = root.filePath(QStringLiteral("limited"));
            Target = FFolder + QStringLiteral("/report.pdf");
            root.mkdir(QStringLiteral("limited"));
            WriteAll(Target, OldReport);
            ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
            FOldXfsz = std::signal(SIGXFSZ, SIG_IGN);
            {
                rlimit limit = FOldLimit;
                limit.rlim_cur = 4096;
                FLimited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            }
            if (!FLimited)
                Unavailable = QStringLiteral("cannot limit the file size here");
            break;
        case TFaultPlaceKind::FullDisk:
            FFolder = root.filePath(QStringLiteral("full"));
            Target = FFolder + QStringLiteral("/report.pdf");
            root.mkdir(QStringLiteral("full"));
            if (::geteuid() != 0) {
                Unavailable = QStringLiteral("a small file system of the test's own needs root");
                break;
            }
            if (!Mount(QStringLiteral("size=32k")))
                break;
            // An earlier report that a failed write must leave as it is, and then not a byte free.
            WriteAll(Target, OldReport);
            WriteAll(FFolder + QStringLiteral("/filler"), QByteArray(1 << 20, '\0'));
            break;
        }
    }

    ~TFaultPlace()
    {
        if (FLimited)
            ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
        if (FKind == TFaultPlaceKind::FileSizeLimit)
            std::signal(SIGXFSZ, FOldXfsz);
        if (FSocket >= 0)
            ::close(FSocket);
        if (FMounted)
            QProcess::execute(QStringLiteral("umount"), {FFolder});
        if (FKind == TFaultPlaceKind::ReadOnlyFolder && !FMounted)
            QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (FTempSet && FOldTemp.isNull())
            qunsetenv("TMPDIR");
        else if (FTempSet)
            qputenv("TMPDIR", FOldTemp);
    }

    TFaultPlace(const TFaultPlace &) = delete;
    TFaultPlace &operator=(const TFaultPlace &) = delete;

    // What was in the folder before, as it should still be after a failed write.
    QStringList Expected() const
    {
        switch (FKind) {
        case TFaultPlaceKind::Folder:
        case TFaultPlaceKind::Pipe:
        case TFaultPlaceKind::Socket:
        case TFaultPlaceKind::FileSizeLimit: return {QStringLiteral("report.pdf")};
        case TFaultPlaceKind::FullDisk: return {QStringLiteral("filler"), QStringLiteral("report.pdf")};
        default: return {};
        }
    }
    // What is in the folder now (hidden files included: a left-over temporary file shows).
    QStringList Entries() const
    {
        if (FFolder.isEmpty())
            return Expected();
        // In the temporary folder only files count: Qt makes its runtime folder there when the
        // session has none.
        const QDir::Filters kinds = FKind == TFaultPlaceKind::Device ? QDir::Files : QDir::AllEntries | QDir::System;
        return QDir(FFolder).entryList(kinds | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // What stood at the target is untouched: the earlier report, the pipe, the socket.
    bool OldReportKept() const
    {
        struct stat entry {};
        switch (FKind) {
        case TFaultPlaceKind::Pipe:
            return ::lstat(QFile::encodeName(Target).constData(), &entry) == 0 && S_ISFIFO(entry.st_mode);
        case TFaultPlaceKind::Socket:
            return ::lstat(QFile::encodeName(Target).constData(), &entry) == 0 && S_ISSOCK(entry.st_mode);
        case TFaultPlaceKind::FileSizeLimit:
        case TFaultPlaceKind::FullDisk: {
            QFile file(Target);
            return file.open(QIODevice::ReadOnly) && file.readAll() == OldReport;
        }
        default:
            return true;
        }
    }

    QString Target;      // the file name to ask for
    QString Unavailable; // why the place cannot be made here; empty when it was

private:
    static constexpr const char *OldReport = "an earlier report";

    bool Mount(const QString &options)
    {
        FMounted = QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                      QStringLiteral("tmpfs"), FFolder}) == 0;
        if (!FMounted)
            Unavailable = QStringLiteral("cannot mount a small file system here");
        return FMounted;
    }

    static void WriteAll(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    TFaultPlaceKind FKind;
    QTemporaryDir FRoot;
    QString FFolder;
    bool FMounted = false;
    int FSocket = -1;
    rlimit FOldLimit{};
    bool FLimited = false;
    void (*FOldXfsz)(int) = SIG_DFL;
    QByteArray FOldTemp; // TMPDIR as it was; null when it was not set
    bool FTempSet = false;
};

// The rows every write-fault test runs: the place and the reason its message must give.
inline void AddFaultPlaceRows()
{
    QTest::addColumn<TFaultPlaceKind>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder of that name") << TFaultPlaceKind::Folder << "to jest folder.";
    QTest::newRow("read-only folder") << TFaultPlaceKind::ReadOnlyFolder << "nie można tworzyć plików w folderze";
    QTest::newRow("a pipe of that name") << TFaultPlaceKind::Pipe << "to jest potok (FIFO), a nie zwykły plik.";
    QTest::newRow("/dev/null") << TFaultPlaceKind::Device << "to jest urządzenie, a nie zwykły plik.";
    QTest::newRow("a socket of that name") << TFaultPlaceKind::Socket << "to jest gniazdo, a nie zwykły plik.";
    QTest::newRow("file-size limit") << TFaultPlaceKind::FileSizeLimit << "zapis został przerwany";
    QTest::newRow("full disk") << TFaultPlaceKind::FullDisk << "zapis został przerwany";
}
