// The live outside effects of a recording: on X11 the desktop's own shortcuts stand down while the
// app holds the whole keyboard, and the desktop lists no shortcuts of its own.
#include "CommonKit/Desktop/KeysRecording.h"

#include "CommonKit/Desktop/StandDownWatch.h"
#include "CommonKit/Desktop/SystemShortcuts.h"
#include "Platform/Input/KeyboardGrab.h"

#include <QApplication>
#include <QGuiApplication>

namespace ulv::KeysRecording {

namespace {

// The toolkit's own display connection, so that the keys still reach the recorder's window while
// the keyboard is held; none when the toolkit does not run on X11.
xcb_connection_t* toolkitConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

Outside Outside::live() {
    Outside outside;
    outside.standMacOSDown = []() -> std::shared_ptr<void> {
        return std::shared_ptr<Input::KeyboardGrab>(Input::KeyboardGrab::take(toolkitConnection()));
    };
    outside.restoreMacOS = [](std::shared_ptr<void> token) {
        if (token) static_cast<Input::KeyboardGrab*>(token.get())->release();
    };
    outside.macOSShortcuts = [] { return SystemShortcuts::current(); };
    outside.tellSuite = [](std::string_view state) { announce(state); };
    outside.tellOwnApp = [](bool recording) { StandDownWatch::shared().ownRecording(recording); };
    outside.beep = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    };
    return outside;
}

}  // namespace ulv::KeysRecording
