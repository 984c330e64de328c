#include "windowsystem.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

const QString Program = QStringLiteral("Kalkulator objętości");

// A message Qt gave while the platform was starting, kept with what its context pointed to.
struct THeldMessage
{
    QtMsgType Type;
    QByteArray File;
    QByteArray Function;
    QByteArray Category;
    int Line;
    QString Text;
};

// What the message handler needs: one set per process, as the handler is.
struct TListening
{
    std::mutex Lock;
    bool Active = false;
    bool Hold = true;
    QtMessageHandler Previous = nullptr;
    QByteArray FailureLine;
    std::vector<THeldMessage> Held;
};

TListening &Listening()
{
    static TListening state;
    return state;
}

const char *OrNull(const QByteArray &bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

// Passes the held messages on to the handler, in the order they came, and forgets them.
void PassOn(QtMessageHandler handler, std::vector<THeldMessage> &held)
{
    for (const THeldMessage &message : held) {
        const QMessageLogContext context(OrNull(message.File), message.Line, OrNull(message.Function),
                                         OrNull(message.Category));
        handler(message.Type, context, message.Text);
    }
    held.clear();
}

// The one line for a platform that does not start, after what the environment asked Qt to start.
QString NoPlatformLine()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return Program + QStringLiteral(" nie może otworzyć okna: platforma graficzna „%1” (QT_QPA_PLATFORM) "
                                        "nie daje się uruchomić.")
                             .arg(qEnvironmentVariable("QT_QPA_PLATFORM"));
    }
    return Program + QStringLiteral(" nie może otworzyć okna: ekran „%1” nie odpowiada.")
                         .arg(qEnvironmentVariableIsEmpty("DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                                     : qEnvironmentVariable("DISPLAY"));
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    TListening &state = Listening();
    std::unique_lock lock(state.Lock);
    if (!state.Active || (!state.Hold && type != QtFatalMsg)) {
        lock.unlock();
        state.Previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg && text.contains(u"platform plugin")) {
        // Qt is half made and would abort: nothing of it is torn down, the user reads one line.
        std::fwrite(state.FailureLine.constData(), 1, static_cast<std::size_t>(state.FailureLine.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        // Some other end: what was held goes out first, then Qt's own last word.
        PassOn(state.Previous, state.Held);
        lock.unlock();
        state.Previous(type, context, text);
        return;
    }
    state.Held.push_back({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                          context.line, text});
}

} // namespace

TWindowSystemCheck::TWindowSystemCheck()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        FProblem = Program + QStringLiteral(" potrzebuje ekranu graficznego: nie ustawiono zmiennej DISPLAY, "
                                            "WAYLAND_DISPLAY ani QT_QPA_PLATFORM.");
        return;
    }
    TListening &state = Listening();
    const std::lock_guard lock(state.Lock);
    state.FailureLine = (NoPlatformLine() + u'\n').toUtf8();
    // Where warnings are made fatal (a developer's setting), they go out at once, not after Qt's abort.
    state.Hold = !qEnvironmentVariableIsSet("QT_FATAL_WARNINGS") && !qEnvironmentVariableIsSet("QT_FATAL_CRITICALS");
    state.Active = true;
    state.Previous = qInstallMessageHandler(HoldOrEnd);
}

TWindowSystemCheck::~TWindowSystemCheck()
{
    if (!FProblem.isEmpty())
        return;
    TListening &state = Listening();
    std::vector<THeldMessage> held;
    {
        const std::lock_guard lock(state.Lock);
        state.Active = false;
        qInstallMessageHandler(state.Previous);
        held.swap(state.Held);
    }
    PassOn(state.Previous, held);
}
