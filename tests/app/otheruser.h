#pragma once

// A second local account, for tests of what another user of the machine can plant: made with
// useradd (with a private group of its own) when the tests run as root, removed again at the end;
// or an account the system has already, for tests that only give files to another owner.
#include <QProcess>
#include <QString>
#include <QThread>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

class TOtherUser
{
public:
    TOtherUser()
    {
        if (::geteuid() != 0) {
            FWhyNot = QStringLiteral("Not run: another user is made with useradd, which needs root.");
            return;
        }
        // A name no one else uses; others may be adding accounts at the same time, so locks are retried.
        for (int attempt = 0; attempt < 20 && !FMade; ++attempt) {
            const QString name = QStringLiteral("kalkt%1x%2").arg(::getpid()).arg(attempt);
            if (::getpwnam(name.toLatin1().constData()))
                continue;
            const int status = QProcess::execute(QStringLiteral("useradd"),
                                                 {QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                                                  QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), name});
            if (status == 0) {
                const passwd *account = ::getpwnam(name.toLatin1().constData());
                if (!account)
                    break;
                FName = name;
                FUid = account->pw_uid;
                FGid = account->pw_gid;
                FMade = true;
            } else if (status == 10 || status == 1) {
                QThread::msleep(250); // /etc/passwd locked by another useradd
            } else {
                break;
            }
        }
        if (!FMade)
            FWhyNot = QStringLiteral("Not run: useradd could not make another user.");
    }

    // An existing account with a private group of its own (Debian's base-passwd has "daemon"): no
    // user is added, so the test may run where accounts must not be made; giving it files needs root.
    explicit TOtherUser(const char *existing)
    {
        const passwd *account = ::getpwnam(existing);
        if (::geteuid() != 0) {
            FWhyNot = QStringLiteral("Not run: giving a file to another owner needs root.");
        } else if (!account) {
            FWhyNot = QStringLiteral("Not run: there is no account named %1.").arg(QLatin1String(existing));
        } else {
            FName = QString::fromLatin1(existing);
            FUid = account->pw_uid;
            FGid = account->pw_gid;
            FExisting = true;
        }
    }

    ~TOtherUser()
    {
        if (FMade && !FExisting)
            QProcess::execute(QStringLiteral("userdel"), {FName});
    }

    TOtherUser(const TOtherUser &) = delete;
    TOtherUser &operator=(const TOtherUser &) = delete;

    bool Made() const { return FMade || FExisting; }
    QString WhyNot() const { return FWhyNot; } // the QSKIP line when not made
    QString Name() const { return FName; }
    uid_t Uid() const { return FUid; }
    gid_t Gid() const { return FGid; } // its private group

private:
    bool FMade = false;
    bool FExisting = false;
    QString FWhyNot;
    QString FName;
    uid_t FUid = 0;
    gid_t FGid = 0;
};
