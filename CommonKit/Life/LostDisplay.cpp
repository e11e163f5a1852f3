// Heard through the toolkit's messages: its warning that the X connection broke comes on the main
// thread just before it exits, and is the last moment at which the program's state can still be read.
#include "CommonKit/Life/LostDisplay.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

namespace ulv::LostDisplay {

namespace {

struct Hearing {
    std::mutex lock;
    std::map<std::uint64_t, std::function<void()>> last;  // under lock
    std::uint64_t lastID = 0;
    bool installed = false;
    bool ran = false;  // main thread
    QtMessageHandler before = nullptr;
};

Hearing& hearing() {
    // Reached by the toolkit's messages until the very end.
    static ProcessWide<Hearing> one;
    return *one;
}

// Whether the toolkit's own connection to the X server has broken: its warning alone is not taken for it.
bool toolkitConnectionBroke() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

void heard(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Hearing& h = hearing();
    if (type != QtDebugMsg && type != QtInfoMsg && MainThread::isMain() && !h.ran &&
        saysTheConnectionBroke(message.toStdString()) && toolkitConnectionBroke()) {
        h.ran = true;
        std::map<std::uint64_t, std::function<void()>> last;
        {
            std::lock_guard guard(h.lock);
            last = h.last;
        }
        for (auto& [id, run] : last)
            if (run) run();
    }
    if (h.before) h.before(type, context, message);
    else {
        // What the toolkit would have written without a handler of ours.
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    }
}

// Nothing to do: the write that raised it fails with EPIPE, which the X library takes for a broken
// connection.
void brokenPipe(int) {}

// The X library writes to its socket with no guard against SIGPIPE: a write that comes after the
// server let the program go, before the toolkit's reader thread has read the end, would end the
// program there and then, before the toolkit's warning and before the last steps. A handler, unlike
// ignoring the signal, is not handed down to the programs this one starts.
void surviveBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = brokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction before {};
    if (::sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

bool saysTheConnectionBroke(std::string_view message) { return message.starts_with("The X11 connection broke"); }

Subscription whenLost(std::function<void()> last) {
    MainThread::assertOn();
    Hearing& h = hearing();
    std::uint64_t id = 0;
    {
        std::lock_guard guard(h.lock);
        id = ++h.lastID;
        h.last[id] = std::move(last);
    }
    if (!h.installed) {
        h.installed = true;
        h.before = qInstallMessageHandler(heard);
        surviveBrokenPipes();
    }
    return Subscription([id] {
        Hearing& h = hearing();
        std::lock_guard guard(h.lock);
        h.last.erase(id);
    });
}

}  // namespace ulv::LostDisplay
