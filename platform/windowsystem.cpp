#include "windowsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The platforms Qt tries, from QT_QPA_PLATFORM ("name:arguments;name...") or, without it, as Qt
// chooses on Linux: Wayland first in a Wayland session, then X.
QStringList PlatformsToTry()
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList names;
    if (!chosen.isEmpty()) {
        for (const QString &entry : chosen.split(u';', Qt::SkipEmptyParts))
            names << entry.section(u':', 0, 0).toLower();
        return names;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland")
        names << QStringLiteral("wayland");
    names << QStringLiteral("xcb");
    return names;
}

// Whether a platform plugin of that name is installed where Qt looks; only the plugins' metadata is
// read, nothing is loaded.
bool PluginExists(const QString &name)
{
    QStringList folders;
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    for (const QString &folder : folders) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            const QJsonObject metaData = QPluginLoader(file.absoluteFilePath()).metaData();
            for (const QJsonValue key : metaData.value(u"MetaData").toObject().value(u"Keys").toArray()) {
                if (key.toString().compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

// Whether a Wayland compositor listens on the socket of WAYLAND_DISPLAY.
bool WaylandDisplayAnswers()
{
    QByteArray socketPath = qgetenv("WAYLAND_DISPLAY");
    if (socketPath.isEmpty())
        socketPath = "wayland-0";
    if (!socketPath.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        socketPath = runtime + '/' + socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(socketPath.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    const bool answers = ::connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(handle);
    return answers;
}

} // namespace

TWindowSystemCheck::TWindowSystemCheck()
{
    const QString program = QStringLiteral("Kalkulator objętości");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        FProblem = program + QStringLiteral(" potrzebuje ekranu graficznego: nie ustawiono zmiennej DISPLAY, "
                                            "WAYLAND_DISPLAY ani QT_QPA_PLATFORM.");
        return;
    }
    for (const QString &platform : PlatformsToTry()) {
        if (PlatformStarts(platform))
            return;
    }
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        FProblem = program + QStringLiteral(" nie może otworzyć okna: platforma graficzna „%1” "
                                            "(QT_QPA_PLATFORM) nie daje się uruchomić.")
                                 .arg(qEnvironmentVariable("QT_QPA_PLATFORM"));
    } else {
        FProblem = program + QStringLiteral(" nie może otworzyć okna: ekran „%1” nie odpowiada.")
                                 .arg(qEnvironmentVariableIsEmpty("DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                                             : qEnvironmentVariable("DISPLAY"));
    }
}

TWindowSystemCheck::~TWindowSystemCheck()
{
    using Disconnect = void (*)(void *);
    if (FConnection)
        reinterpret_cast<Disconnect>(FXcb.resolve("xcb_disconnect"))(FConnection);
}

bool TWindowSystemCheck::PlatformStarts(const QString &name)
{
    if (!PluginExists(name))
        return false;
    if (name == u"xcb")
        return XDisplayAnswers();
    if (name.startsWith(u"wayland"))
        return WaylandDisplayAnswers();
    return true;
}

// Whether the X server of DISPLAY accepts a connection; libxcb is the library Qt's X plugin uses.
bool TWindowSystemCheck::XDisplayAnswers()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    FXcb.setFileNameAndVersion(QStringLiteral("xcb"), 1);
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(FXcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(FXcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(FXcb.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    void *connection = connect(display.constData(), nullptr);
    if (connection && hasError(connection) == 0) {
        FConnection = connection;
        return true;
    }
    if (connection)
        disconnect(connection); // a connection that failed is freed all the same
    return false;
}
