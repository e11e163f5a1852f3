// The desk's answers from the X server, /proc and the session bus.
#include "OrrelanKit/Desk/LiveDesk.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/Processes/Processes.h"

#include <QApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <map>
#include <unistd.h>

namespace ulv::orrelan {

struct LiveDesk::Later {
    std::map<std::uint64_t, Subscription> timers;
    std::uint64_t next = 0;
};

namespace {

class LiveAppWindow final : public AppWindow {
public:
    explicit LiveAppWindow(AXUIElement element) : element_(std::move(element)) {}

    std::optional<std::uint32_t> number() const override {
        std::uint32_t n = 0;
        if (AX::getWindow(element_, n) != AXError::success || n == 0) return std::nullopt;
        return n;
    }
    std::optional<std::string> text(std::string_view attribute) const override {
        std::optional<AXObject> value;
        if (AX::copyAttributeValue(element_, attribute, value) != AXError::success || !value) return std::nullopt;
        if (const std::string* t = value->asText()) return *t;
        return std::nullopt;
    }
    bool minimized() const override {
        std::optional<AXObject> value;
        if (AX::copyAttributeValue(element_, "AXMinimized", value) != AXError::success || !value) return false;
        const bool* b = value->asBoolean();
        return b && *b;
    }
    std::optional<Size> size() const override {
        std::optional<AXObject> value;
        if (AX::copyAttributeValue(element_, "AXSize", value) != AXError::success || !value) return std::nullopt;
        const AXValue* v = value->asValue();
        auto s = v ? v->asSize() : std::nullopt;
        if (!s) return std::nullopt;
        return Size{s->width, s->height};
    }
    bool hasSheet() const override {
        std::optional<AXObject> children;
        if (AX::copyAttributeValue(element_, "AXChildren", children) != AXError::success || !children) return false;
        const AXObject::List* list = children->asList();
        if (!list) return false;
        for (const AXObject& child : *list) {
            const AXUIElement* e = child.asElement();
            std::optional<AXObject> role;
            if (e && AX::copyAttributeValue(*e, "AXRole", role) == AXError::success && role && role->asText() &&
                *role->asText() == "AXSheet")
                return true;
        }
        return false;
    }

private:
    AXUIElement element_;
};

// The app behind each change of the active window, heard on a connection of its own.
class AppsHeard {
public:
    explicit AppsHeard(std::function<void(std::int32_t, bool)> handler) : handler_(std::move(handler)) {
        x_ = X11::Connection::open(X11::Deadline::after(X11::defaultTimeout()));
        if (!x_) return;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_->raw());
        active_ = activePID();
        notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
    }

private:
    std::optional<std::int32_t> activePID() {
        const auto deadline = X11::Deadline::after(X11::defaultTimeout());
        auto w = WindowReader::activeWindow(*x_, deadline);
        if (!w) return std::nullopt;
        auto owners = WindowReader::pids(*x_, {*w}, deadline);
        return owners.empty() ? std::nullopt : owners.front();
    }

    void read() {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->raw())) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (p->atom == x_->atom(X11::Atom::_NET_ACTIVE_WINDOW)) changed = true;
            }
            free(event);
        }
        if (!changed) return;
        const auto now = activePID();
        if (now == active_) return;
        const auto before = std::exchange(active_, now);
        if (before) handler_(*before, false);
        if (now) handler_(*now, true);
    }

    std::function<void(std::int32_t, bool)> handler_;
    std::shared_ptr<X11::Connection> x_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<std::int32_t> active_;
};

// One wait for a process to end: by its end or by its time, whichever comes first.
struct GoneWait {
    std::function<void(bool)> done;
    std::unique_ptr<ProcessEndSource> end;
    Subscription timeout;
};

// Its handlers hold the wait; it lets go of them afterwards, from the main queue, since it may
// finish from inside one of them.
void finish(const std::shared_ptr<GoneWait>& wait, bool gone) {
    auto then = std::exchange(wait->done, nullptr);
    if (!then) return;
    if (wait->end) wait->end->stop();
    wait->timeout.cancel();
    MainQueue::post([wait] {
        wait->end.reset();
        wait->timeout = Subscription();
    });
    then(gone);
}

}  // namespace

LiveDesk::LiveDesk() : later_(std::make_shared<Later>()) {}

LiveDesk::~LiveDesk() {
    asking_.stop();
    searching_.stop();
    titling_.stop();
}

void LiveDesk::run(Queue on, double after, std::function<void()> work) {
    SerialQueue& queue = on == Queue::asking ? asking_ : on == Queue::searching ? searching_ : titling_;
    if (after > 0) queue.asyncAfter(after, std::move(work));
    else queue.async(std::move(work));
}

void LiveDesk::onMain(double after, std::function<void()> work) {
    MainQueue::post([weak = std::weak_ptr<Later>(later_), after, work = std::move(work)]() mutable {
        auto later = weak.lock();
        if (!later) return;
        if (after <= 0) {
            work();
            return;
        }
        const auto id = later->next++;
        later->timers.emplace(id, Timer::after(after, [weak, id, work = std::move(work)] {
            // The timer is let go of only after the work ran, so what the work holds stays alive.
            auto held = weak.lock();
            work();
            if (held) {
                auto it = held->timers.find(id);
                if (it != held->timers.end()) {
                    Subscription done = std::move(it->second);
                    held->timers.erase(it);
                }
            }
        }));
    });
}

std::vector<DeskWindow> LiveDesk::windows(const std::vector<std::uint32_t>& numbers) {
    if (numbers.empty()) return {};
    return DeskWindow::list(WindowServer::descriptionsOf(numbers));
}

std::vector<DeskWindow> LiveDesk::list(bool onScreenOnly) {
    return DeskWindow::list(WindowServer::copyWindowInfo(
        WindowServer::excludeDesktopElements | (onScreenOnly ? WindowServer::optionOnScreenOnly : 0)));
}

std::vector<DeskWindow> LiveDesk::wholeList() { return DeskWindow::list(WindowServer::copyWindowInfo(WindowServer::optionAll)); }

std::vector<std::int32_t> LiveDesk::pids(std::string_view bundleID) {
    std::vector<std::int32_t> out;
    for (const auto& app : Processes::runningApps())
        if (!app.terminated && app.bundleIdentifier == bundleID) out.push_back(app.identity.pid);
    return out;
}

std::optional<Desk::App> LiveDesk::app(std::int32_t pid) {
    auto running = Processes::runningApp(pid);
    if (!running || running->terminated) return std::nullopt;
    App a;
    a.pid = pid;
    a.bundleID = running->bundleIdentifier;
    a.name = a.bundleID ? Suite::name(*a.bundleID) : WindowReader::commandOf(pid);
    // Regular: it has a window the window list shows as an ordinary one (layer 0).
    for (const DeskWindow& w : list(false))
        if (w.pid == pid && w.layer == 0) {
            if (a.name.empty()) a.name = w.app;
            a.regular = true;
            break;
        }
    return a;
}

std::optional<std::int32_t> LiveDesk::frontmost() {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto w = WindowReader::activeWindow(*x, deadline);
    if (!w) return std::nullopt;
    auto owners = WindowReader::pids(*x, {*w}, deadline);
    return owners.empty() ? std::nullopt : owners.front();
}

std::int32_t LiveDesk::ownPID() const { return static_cast<std::int32_t>(getpid()); }

std::vector<Rect> LiveDesk::screens() {
    std::vector<Rect> out;
    auto displays = Displays::active();
    std::stable_partition(displays.begin(), displays.end(), [](const auto& d) { return d.primary; });
    for (const auto& d : displays) out.emplace_back(d.usable.x, d.usable.y, d.usable.width, d.usable.height);
    return out;
}

std::vector<Rect> LiveDesk::displayBounds() {
    std::vector<Rect> out;
    for (const auto& d : Displays::active()) out.emplace_back(d.bounds.x, d.bounds.y, d.bounds.width, d.bounds.height);
    return out;
}

std::optional<std::vector<std::shared_ptr<AppWindow>>> LiveDesk::appWindows(std::int32_t pid, float timeout) {
    if (pid == ownPID()) return std::nullopt;
    AXUIElement application = AX::createApplication(pid);
    AX::setMessagingTimeout(application, timeout);
    std::optional<AXObject> value;
    if (AX::copyAttributeValue(application, "AXWindows", value) != AXError::success || !value) return std::nullopt;
    const AXObject::List* list = value->asList();
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<AppWindow>> out;
    for (const AXObject& item : *list) {
        const AXUIElement* e = item.asElement();
        if (!e) return std::nullopt;
        AXUIElement element = *e;
        AX::setMessagingTimeout(element, timeout);
        out.push_back(std::make_shared<LiveAppWindow>(std::move(element)));
    }
    return out;
}

bool LiveDesk::open(const std::vector<std::filesystem::path>&, std::int32_t) {
    // Files go only to the app's desktop entry that takes them; until entries can be read, no app
    // is known to take any.
    return false;
}

void LiveDesk::waitUntilGone(std::int32_t pid, double seconds, std::function<void(bool)> then) {
    MainQueue::post([pid, seconds, then = std::move(then)]() mutable {
        auto wait = std::make_shared<GoneWait>();
        wait->done = std::move(then);
        auto running = Processes::runningApp(pid);
        if (!running || running->terminated) {
            finish(wait, true);
            return;
        }
        // The wait holds itself through its own handlers until it finishes.
        wait->end = std::make_unique<ProcessEndSource>(pid, [wait] { finish(wait, true); });
        wait->timeout = Timer::after(seconds, [wait, pid] {
            auto still = Processes::runningApp(pid);
            finish(wait, !still || still->terminated);
        });
    });
}

Subscription LiveDesk::hearApps(std::function<void(std::int32_t pid, bool active)> handler) {
    MainThread::assertOn();
    auto heard = std::make_shared<AppsHeard>(std::move(handler));
    return Subscription([heard]() mutable { heard.reset(); });
}

void LiveDesk::post(const std::string& name, const std::optional<std::string>& text) { Notices::post(name, text); }

Subscription LiveDesk::observe(const std::string& name, std::function<void(std::optional<std::string>)> handler) {
    MainThread::assertOn();
    auto observer = std::make_shared<Notices::Observer>();
    observer->observe(name, std::nullopt,
                      [handler = std::move(handler)](const std::string&, const std::optional<std::string>& object,
                                                     const std::optional<Plist>&) { handler(object); });
    return Subscription([observer]() mutable { observer->stop(); });
}

void LiveDesk::log(const std::string& line) { ulv::log(LogMessage(line)); }

void LiveDesk::beep() { QApplication::beep(); }

}  // namespace ulv::orrelan
