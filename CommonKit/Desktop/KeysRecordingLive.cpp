// The live outside effects of a recording: on X11 the desktop's own shortcuts stand down while the
// app holds the whole keyboard, and the desktop lists no shortcuts of its own.
#include "CommonKit/Desktop/KeysRecording.h"

#include "CommonKit/Desktop/StandDownWatch.h"
#include "CommonKit/Desktop/SystemShortcuts.h"
#include "Platform/Input/KeyboardGrab.h"
#include "Platform/Ui/UiWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

namespace ulv::KeysRecording {

namespace {

// The app's focused window: a grab there leaves the focus in place, where a grab on the root would
// move it away and the toolkit would take the recorder's window for deactivated. None without one.
std::uint32_t focusedWindow() {
    QWindow* window = qGuiApp ? QGuiApplication::focusWindow() : nullptr;
    return window ? static_cast<std::uint32_t>(window->winId()) : 0;
}

}  // namespace

Outside Outside::live() {
    Outside outside;
    outside.standMacOSDown = []() -> std::shared_ptr<void> {
        // A window id of the toolkit means something on the toolkit's own connection only.
        xcb_connection_t* toolkit = UiWindow::toolkitConnection();
        return std::shared_ptr<Input::KeyboardGrab>(Input::KeyboardGrab::take(toolkit, toolkit ? focusedWindow() : 0));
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
