// The controller's seams on the desktop. Input comes raw from the X server's input extension on a
// connection of its own, so the pointer is seen over every program without taking anything from
// them; the pointer's place is the one the server reports with those events.
#include "PivveryKit/Controller/ControllerSeams.h"

#include "CommonCore/Geometry/Flip.h"
#include "CommonKit/Desktop/Screens.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"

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
// pointer's last reported place, the one pending look, and the screens' change watch.
struct Live {
    double mainHeight = Screens::mainDisplayHeight();
    std::optional<Point> reported;
    QTimer look;
    std::function<void()> lookAction;
    std::unique_ptr<DisplayChanges> displayChanges;
    std::vector<std::function<void()>> screensChanged;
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
    s.watchInput = [live](std::function<void(bool)> moved, std::function<void(bool)> clicked,
                          std::function<void(bool)> menus) -> Stop {
        auto input = std::make_shared<Input::RawInput>(
            [live, moved, clicked](const std::vector<Input::RawInput::Event>& events,
                                   const std::optional<Input::RawInput::State>& state) {
                if (state) live->reported = Point{state->x, state->y};
                // The events read together end in one place: one movement for all of them, so that
                // a burst is not taken for moves that left the pointer where it was.
                bool movedNow = false;
                for (const auto& event : events) {
                    if (event.kind == Kind::motion && !movedNow) {
                        movedNow = true;
                        moved(true);
                    } else if (event.kind == Kind::buttonPress && !isScroll(event.detail)) {
                        clicked(event.detail == 1);
                    }
                }
            });
        input->watch({Kind::motion, Kind::buttonPress});
        if (auto state = input->stateNow()) live->reported = Point{state->x, state->y};
        auto menuWatch = std::make_shared<MenuWatch>(std::move(menus));
        return [live, input, menuWatch]() mutable {
            input->watch({});
            input.reset();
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
    return s;
}

}  // namespace ulv::pivvery
