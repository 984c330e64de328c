#pragma once

// Starts a program built here from a folder of the test's choosing and reports what it said and
// which stand-in modules (loadmarker.so) it loaded: each one loaded appends its file name to the
// file named by KALK_LOAD_MARKER.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

struct TWatchedRun
{
    int ExitCode = -1; // also for a crash, or no end within a minute
    QString Out;
    QString Err;
    QStringList Loaded; // the stand-ins loaded, in order

    QStringList OutLines() const { return Out.split(u'\n', Qt::SkipEmptyParts); }
};

// loadMarker is emptied first and named to the program in its environment.
inline TWatchedRun RunWatched(const QString &program, const QStringList &arguments, QProcessEnvironment environment,
                              const QString &folder, const QString &loadMarker)
{
    QFile::remove(loadMarker);
    environment.insert(QStringLiteral("KALK_LOAD_MARKER"), loadMarker);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    TWatchedRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    QFile loaded(loadMarker);
    if (loaded.open(QIODevice::ReadOnly))
        run.Loaded = QString::fromUtf8(loaded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}
