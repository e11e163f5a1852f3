// The tour's platform services: main-loop timers, the suite's notices, the hub's presence, the
// window list with the server's word on who made a window, and Escape.
#include "CommonKit/Ui/Tour/TourPlayer.h"

#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/KeyCodeTable.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Processes/Processes.h"

#include <QApplication>
#include <QKeyEvent>

namespace ulv {

namespace {

// The suite's key code of Escape.
constexpr std::int64_t escapeKeyCode = 53;

// Sees Escape pressed in this program's windows, and passes the key on to them.
class EscapeFilter : public QObject {
public:
    explicit EscapeFilter(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key goes first to the focused widget (else the active window), then up to its parents:
        // only that first delivery counts.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (event->type() == QEvent::KeyPress && first && watched == first) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                auto pressed = pressed_;
                pressed();
            }
        }
        return false;
    }

private:
    std::function<void()> pressed_;
};

}  // namespace

TourPlayer::Seams TourPlayer::Seams::live() {
    Seams seams;
    seams.bundleID = [] { return AppInfo::bundleID(); };
    seams.after = [](double seconds, std::function<void()> action) { return Timer::after(seconds, std::move(action)); };
    seams.hear = [](const std::string& name, std::function<void(const std::optional<Plist>&)> handler) {
        return NotificationCenter::distributed().onMain(name, std::nullopt,
                                                        [handler](const Notification& n) { handler(n.userInfo); });
    };
    seams.post = [](const std::string& name, const std::optional<Plist>& userInfo) {
        NotificationCenter::distributed().post(Notification{name, std::nullopt, userInfo});
    };
    seams.hubRuns = [](const std::string& hub) { return HubPresence::isRunning(hub); };
    seams.ownedFrame = [](std::uint32_t number, const std::string& bundle) -> std::optional<Rect> {
        for (const ListedWindow& w : WindowList::onScreen(false)) {
            if (w.number != number) continue;
            // The list's owner is the server's record of the client that made the window, which the
            // window cannot write itself.
            auto app = Processes::runningApp(w.pid);
            if (!app || app->terminated || app->bundleIdentifier != bundle) return std::nullopt;
            return w.bounds;
        }
        return std::nullopt;
    };
    seams.mayWatchKeys = [] { return AccessibilityAccess::isGranted(); };
    seams.whenMayWatchKeys = [](std::function<void()> granted) {
        // The permission's wait cannot be taken back: a wait given up only stops passing it on.
        auto wanted = std::make_shared<bool>(true);
        AccessibilityAccess::whenGranted([wanted, granted] {
            if (*wanted) granted();
        });
        return Subscription([wanted] { *wanted = false; });
    };
    seams.escapeElsewhere = [](std::function<void()> pressed) {
        // Every key press on the desktop comes raw, whichever program has the keyboard; one made
        // while a window of this program is active is the in-program watch's.
        auto raw = std::make_shared<Input::RawInput>(
            [pressed](const std::vector<Input::RawInput::Event>& events, const std::optional<Input::RawInput::State>&) {
                if (QApplication::activeWindow() != nullptr) return;
                // Asked at each press: the keyboard's map may have changed since the tour began.
                Input::Keyboard* keyboard = Input::Keyboard::shared();
                const auto keysym = KeyCodeTable::keysym(escapeKeyCode);
                const auto escape = keyboard && keysym ? keyboard->keycode(*keysym) : std::nullopt;
                if (!escape) return;
                for (const auto& e : events) {
                    if (e.kind != Input::RawInput::Kind::keyPress || e.detail != *escape) continue;
                    auto call = pressed;
                    call();
                    return;
                }
            });
        raw->watch({Input::RawInput::Kind::keyPress});
        // Also from within the watch's own handler, when the press ends the tour: the watch allows it.
        return Subscription([raw]() mutable { raw.reset(); });
    };
    seams.escapeHere = [](std::function<void()> pressed) {
        if (!qApp) return Subscription();
        auto filter = std::make_shared<EscapeFilter>(std::move(pressed));
        qApp->installEventFilter(filter.get());
        return Subscription([filter] {
            if (qApp) qApp->removeEventFilter(filter.get());
        });
    };
    seams.holdEscape = [](std::function<void(bool)> pressed) {
        auto key = std::make_shared<HotKey>(escapeKeyCode, Qt::NoModifier,
                                            [pressed] { pressed(QApplication::activeWindow() != nullptr); });
        // The hot key may fire the end of the tour that releases it: it goes once its handler is done.
        return Subscription([key]() mutable { MainQueue::post([held = std::move(key)] {}); });
    };
    seams.layer = [] { return TourLayer::Seams::live(); };
    return seams;
}

}  // namespace ulv
