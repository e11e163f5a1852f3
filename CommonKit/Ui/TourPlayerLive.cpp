// The tour's platform services: main-loop timers, the suite's notices, the hub's presence, the
// window list with the server's word on who made a window, and Escape.
#include "CommonKit/Ui/TourPlayer.h"

#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Desktop/WindowMaker.h"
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
    seams.after = [](double seconds, std::function<void()> action) -> Stop {
        auto timer = std::shared_ptr<Timer>(Timer::onMain(seconds, false, std::nullopt, [action](Timer&) { action(); }));
        return [timer] { timer->stop(); };
    };
    seams.hear = [](const std::string& name, std::function<void(const std::optional<Plist>&)> handler) -> Stop {
        NotificationCenter& center = NotificationCenter::distributed();
        ObserverToken token = center.onMain(name, std::nullopt, [handler](const Notification& n) { handler(n.userInfo); });
        return [&center, token] { center.removeObserver(token); };
    };
    seams.post = [](const std::string& name, const std::optional<Plist>& userInfo) {
        NotificationCenter::distributed().post(Notification{name, std::nullopt, userInfo});
    };
    seams.hubRuns = [](const std::string& hub) { return HubPresence::isRunning(hub); };
    seams.ownedFrame = [](std::uint32_t number, const std::string& bundle) -> std::optional<Rect> {
        for (const ListedWindow& w : WindowList::onScreen(false)) {
            if (w.number != number) continue;
            auto maker = WindowMaker::pidOf(number);
            if (!maker) return std::nullopt;
            auto app = Processes::runningApp(*maker);
            if (!app || app->terminated || app->bundleIdentifier != bundle) return std::nullopt;
            return w.bounds;
        }
        return std::nullopt;
    };
    // On X11 any client may watch the keyboard; no permission stands in the way.
    seams.mayWatchKeys = [] { return true; };
    seams.whenMayWatchKeys = [](std::function<void()>) -> Stop { return nullptr; };
    seams.escapeHere = [](std::function<void()> pressed) -> Stop {
        if (!qApp) return nullptr;
        auto filter = std::make_shared<EscapeFilter>(std::move(pressed));
        qApp->installEventFilter(filter.get());
        return [filter] {
            if (qApp) qApp->removeEventFilter(filter.get());
        };
    };
    seams.holdEscape = [](std::function<void(bool)> pressed) -> Stop {
        auto key = std::make_shared<HotKey>(escapeKeyCode, Qt::NoModifier,
                                            [pressed] { pressed(QApplication::activeWindow() != nullptr); });
        return [key]() mutable { key.reset(); };
    };
    seams.layer = [] { return TourLayer::Seams::live(); };
    return seams;
}

}  // namespace ulv
