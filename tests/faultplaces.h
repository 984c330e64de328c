#pragma once

// Places where a file cannot be written, made for one test and gone with it: a folder standing
// where the file should be, a read-only folder, a full device, a full disk. Entries() lists the
// folder a failed write must leave as it was: the target's, or for the device the temporary one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

enum class TFaultPlaceKind { Folder, ReadOnlyFolder, FullDevice, FullDisk };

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
        case TFaultPlaceKind::FullDevice:
            Target = QStringLiteral("/dev/full");
            if (!QFile::exists(Target))
                Unavailable = QStringLiteral("no /dev/full here");
            // A device is written through a temporary file in the temporary folder: the test's
            // own, so that a left-over one shows.
            FFolder = root.filePath(QStringLiteral("tmp"));
            root.mkdir(QStringLiteral("tmp"));
            FOldTemp = qgetenv("TMPDIR");
            FTempSet = qputenv("TMPDIR", QFile::encodeName(FFolder));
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
        case TFaultPlaceKind::Folder: return {QStringLiteral("report.pdf")};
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
        const QDir::Filters kinds = FKind == TFaultPlaceKind::FullDevice ? QDir::Files : QDir::AllEntries;
        return QDir(FFolder).entryList(kinds | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The earlier report is untouched (only for a full disk; true elsewhere).
    bool OldReportKept() const
    {
        if (FKind != TFaultPlaceKind::FullDisk)
            return true;
        QFile file(Target);
        return file.open(QIODevice::ReadOnly) && file.readAll() == OldReport;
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
    QTest::newRow("/dev/full") << TFaultPlaceKind::FullDevice << "zapis został przerwany";
    QTest::newRow("full disk") << TFaultPlaceKind::FullDisk << "zapis został przerwany";
}
