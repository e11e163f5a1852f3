// From the show shortcut's key press, sent through the X server's test extension, to the wheel's
// first frame on the screen (painted and flushed, the server past it) over 30 stand-in windows, their
// icons standing for the pictures that come after; beside a bare frameless window of the same size,
// from its showing to its first frame, in the same run. The goal is at most 1.5 times the bare window.
#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Source/StandInWindows.h"
#include "OrrelanKit/Wheel/Wheel.h"

#include "CommonCore/State/MemoryStore.h"
#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Ui/UiWindow.h"

#include "DesktopBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace ulv;
using namespace ulv::orrelan;
using Clock = std::chrono::steady_clock;

constexpr int windowCount = 30;
constexpr std::uint32_t showKeysym = 0xffc5;  // F8: a key no window manager takes for itself

xcb_connection_t* keys = nullptr;  // the connection the key presses come from, as from a keyboard

// Marks the widget's first frame: the paint has run, the toolkit has flushed it, and the server has
// taken everything sent before (a round trip on the toolkit's own connection).
class FirstFrame final : public QObject {
public:
    std::optional<Clock::time_point> at;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] {
                if (xcb_connection_t* c = UiWindow::toolkitConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                at = Clock::now();
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

bool spinUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void pressKey(std::uint8_t keycode) {
    xcb_test_fake_input(keys, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(keys, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(keys);
}

void showWheel(benchmark::State& state) {
    LiveDesk desk;
    StandInWindows source(windowCount, desk);
    MemoryStore store;
    Settings settings(store);
    Wheel wheel(source, settings);
    wheel.beep = [] {};
    FirstFrame* frame = nullptr;
    std::unique_ptr<FirstFrame> current;
    Input::Keyboard* keyboard = Input::Keyboard::shared();
    const std::optional<std::uint8_t> keycode = keyboard ? keyboard->keycode(showKeysym) : std::nullopt;
    if (!keycode) return state.SkipWithError("no keyboard");
    Input::KeyGrab grab(*keycode, 0, [&](bool pressed) {
        if (!pressed) return;
        wheel.open(std::nullopt);
        if (!wheel.view()) return;
        current = std::make_unique<FirstFrame>();
        frame = current.get();
        wheel.view()->installEventFilter(frame);
    });
    if (!grab.isGranted()) return state.SkipWithError("the show key is taken");
    for (auto _ : state) {
        frame = nullptr;
        const auto start = Clock::now();
        pressKey(*keycode);
        if (!spinUntil([&] { return frame && frame->at; })) return state.SkipWithError("the wheel did not show");
        state.SetIterationTime(std::chrono::duration<double>(*frame->at - start).count());
        if (wheel.view()) wheel.view()->removeEventFilter(frame);
        wheel.close("left as it was");
        // The panel hidden, and the window manager done with it, before the next press, as when a
        // person opens the wheel again; a panel let go of is deleted later, as the app's own loop
        // would, which nested event processing does not.
        const WheelPanel* hidden = wheel.idlePanel();
        spinUntil([] { return false; }, 0.15);
        if (hidden) spinUntil([hidden] { return hidden->canShowAgain(); }, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        current.reset();
    }
}

void showWheel_peer_bareWindow(benchmark::State& state) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setGeometry(screen);
        FirstFrame frame;
        window->installEventFilter(&frame);
        const auto start = Clock::now();
        window->show();
        if (!spinUntil([&] { return frame.at.has_value(); })) return state.SkipWithError("the window did not show");
        state.SetIterationTime(std::chrono::duration<double>(*frame.at - start).count());
        window->removeEventFilter(&frame);
        window.reset();
        spinUntil([] { return false; }, 0.15);
    }
}

BENCHMARK(showWheel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(5);
BENCHMARK(showWheel_peer_bareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (!ulv::bench::hasDisplay(argv[0])) return 0;
    QApplication app(argc, argv);
    keys = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(keys)) return 1;
    ulv::bench::runInterleaved(argc, argv);
    xcb_disconnect(keys);
    return 0;
}
