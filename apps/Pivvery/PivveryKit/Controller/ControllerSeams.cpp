// The controller's seams on the desktop. Input comes raw from the X server's input extension on a
// connection of its own, so the pointer is seen over every program without taking anything from
// them; the pointer's place is the one the server reports after those events, asked once a display
// frame at most, and the movement is what the device's own deltas say.
#include "PivveryKit/Controller/ControllerSeams.h"

#include "CommonCore/Geometry/Flip.h"
#include "CommonKit/Desktop/Screens.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Ui/Screen.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace ulv::pivvery {

namespace {

using Kind = Input::RawInput::Kind;

// A display frame, in seconds: movements are told at most this often.
constexpr double frameTime = 1.0 / 60;

// The wheel and the sideways wheel come as buttons 4 to 7; they are no clicks.
bool isScroll(std::uint32_t button) { return button >= 4 && button <= 7; }

// Menus of this program opening and closing, as the toolkit shows and hides them.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(std::function<void(bool)> menus) : menus_(std::move(menus)) { qApp->installEventFilter(this); }
    ~MenuWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<QMenu*>(watched))
            menus_(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> menus_;
};

// What the live seams share: the main display's height for turning root coordinates over, the
// pointer's last reported place, the one pending look, and the screens' and the compositing
// manager's change watches.
struct Live {
    double mainHeight = Screens::mainDisplayHeight();
    std::optional<Point> reported;
    QTimer look;
    std::function<void()> lookAction;
    std::unique_ptr<DisplayChanges> displayChanges;
    std::vector<std::function<void()>> screensChanged;
    std::vector<Subscription> compositorChanges;
};

// One watch of the input: raw events in, at most one movement a display frame out. After each
// batch the reading rests for a frame, so that however fast the mouse reports, the program wakes
// once a frame and the server is asked for the pointer's place once for the whole batch, a place
// that reflects every event of it. The batch's deltas are judged together against that place, so
// a jiggle read as one batch is no movement without the pointer. A click first delivers the
// movement of the batch, at the place it brought the pointer.
class InputWatch : public std::enable_shared_from_this<InputWatch> {
public:
    InputWatch(std::shared_ptr<Live> live, std::function<void(ControllerSeams::Motion)> moved,
               std::function<void(bool)> clicked)
        : live_(std::move(live)), moved_(std::move(moved)), clicked_(std::move(clicked)) {}

    void start() {
        input_ = std::make_unique<Input::RawInput>(
            [weak = weak_from_this()](const std::vector<Input::RawInput::Event>& events,
                                      const std::optional<Input::RawInput::State>& state) {
                if (auto self = weak.lock()) self->read(events, state);
            });
        input_->watch({Kind::motion, Kind::buttonPress});
        if (auto state = input_->stateNow()) live_->reported = Point{state->x, state->y};
    }

    void stop() {
        stopped_ = true;
        if (input_) input_->watch({});
    }

private:
    void read(const std::vector<Input::RawInput::Event>& events, const std::optional<Input::RawInput::State>& state) {
        if (state) live_->reported = Point{state->x, state->y};
        ControllerSeams::Motion motion;
        double dx = 0, dy = 0;
        for (const auto& event : events)
            if (event.kind == Kind::motion) {
                motion.mouseMoved = motion.mouseMoved || event.dx != 0 || event.dy != 0;
                dx += event.dx;
                dy += event.dy;
            }
        motion.deltasMove = dx != 0 || dy != 0;
        bool told = !motion.mouseMoved;
        for (const auto& event : events) {
            if (stopped_) return;
            if (event.kind != Kind::buttonPress || isScroll(event.detail)) continue;
            if (!std::exchange(told, true)) moved_(motion);
            if (!stopped_) clicked_(event.detail == 1);
        }
        if (stopped_) return;
        if (!told) moved_(motion);
        if (!stopped_) input_->restFor(frameTime);
    }

    std::shared_ptr<Live> live_;
    std::function<void(ControllerSeams::Motion)> moved_;
    std::function<void(bool)> clicked_;
    std::unique_ptr<Input::RawInput> input_;
    bool stopped_ = false;
};

}  // namespace

ControllerSeams ControllerSeams::live(std::function<Overlays()> makeOverlays) {
    MainThread::assertOn();
    auto live = std::make_shared<Live>();
    live->look.setSingleShot(true);
    live->look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&live->look, &QTimer::timeout, [raw = live.get()] {
        if (raw->lookAction) raw->lookAction();
    });

    ControllerSeams s;
    s.now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    s.pointer = [live] {
        if (live->reported) return Flip::cocoa(*live->reported, live->mainHeight);
        return Flip::cocoa(Screens::pointer().value_or(Point{}), live->mainHeight);
    };
    s.screens = [live] {
        live->mainHeight = Screens::mainDisplayHeight();
        std::vector<Rect> frames;
        for (const Screens::Screen& screen : Screens::screens()) frames.push_back(screen.frame);
        return frames;
    };
    s.makeOverlays = std::move(makeOverlays);
    s.watchInput = [live](std::function<void(Motion)> moved, std::function<void(bool)> clicked,
                          std::function<void(bool)> menus) -> Stop {
        auto watch = std::make_shared<InputWatch>(live, std::move(moved), std::move(clicked));
        watch->start();
        auto menuWatch = std::make_shared<MenuWatch>(std::move(menus));
        return [live, watch, menuWatch]() mutable {
            watch->stop();
            watch.reset();
            menuWatch.reset();
            live->reported.reset();
        };
    };
    s.lookAt = [live, tolerance = s.lookTolerance, now = s.now](std::optional<double> at, std::function<void()> action) {
        if (!at) {
            live->look.stop();
            live->lookAction = nullptr;
            return;
        }
        // A pending look only moves; it keeps the action it was made with.
        if (!live->look.isActive()) live->lookAction = std::move(action);
        const double seconds = std::max(0.0, *at - now()) + tolerance / 2;
        live->look.start(static_cast<int>(std::ceil(seconds * 1000)));
    };
    s.every = [tolerance = s.tickTolerance](double interval, std::function<void()> action) -> Stop {
        std::shared_ptr<Timer> timer = Timer::onMain(interval, true, tolerance, [action](Timer&) { action(); });
        return [timer] { timer->stop(); };
    };
    s.onScreensChange = [live](std::function<void()> action) {
        live->screensChanged.push_back(std::move(action));
        if (!live->displayChanges)
            live->displayChanges = std::make_unique<DisplayChanges>([raw = live.get()] {
                raw->mainHeight = Screens::mainDisplayHeight();
                for (const auto& changed : raw->screensChanged) changed();
            });
    };
    s.onCompositorChange = [live](std::function<void()> action) {
        live->compositorChanges.push_back(UiScreen::onCompositorChange([action = std::move(action)](bool) { action(); }));
    };
    return s;
}

}  // namespace ulv::pivvery
