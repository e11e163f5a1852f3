// The desk's answers from the X server, /proc and the session bus.
#include "OrrelanKit/Desk/LiveDesk.h"

#include "OrrelanKit/Desk/AppIcons.h"
#include "OrrelanKit/Desk/AppsHeard.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Life/Log.h"
#include "OrrelanCore/Rules/PartSearch.h"
#include "Platform/Apps/AppIdentity.h"
#include "Platform/Apps/Launch.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Capture/Scaled.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Desktop/WindowFacts.h"
#include "Platform/Desktop/WindowRequests.h"
#include "Platform/X11/Property.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "Platform/Desktop/Displays.h"
#include "Platform/Desktop/PropertyValues.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowServer.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/Processes/Processes.h"

#include <QApplication>
#include <QUrl>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <map>
#include <set>
#include <span>
#include <unistd.h>

namespace ulv::orrelan {

// One wait for a process to end: by its end or by its time, whichever comes first. The desk holds
// it; its handlers only refer to it.
struct GoneWait {
    std::function<void(bool)> done;
    std::unique_ptr<ProcessEndSource> end;
    Subscription timeout;
};

struct LiveDesk::Later {
    std::map<std::uint64_t, Subscription> timers;
    std::uint64_t next = 0;
    std::set<std::shared_ptr<GoneWait>> waits;
};

namespace {

class LiveAppWindow final : public AppWindow {
public:
    explicit LiveAppWindow(AXUIElement element) : element_(std::move(element)) {}

    std::optional<std::uint32_t> number() const override {
        auto n = AXWindows::number(element_);
        if (!n || *n == 0) return std::nullopt;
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

    Press pressClose() override {
        std::optional<AXObject> button;
        const AXError read = AX::copyAttributeValue(element_, "AXCloseButton", button);
        const AXUIElement* b = button ? button->asElement() : nullptr;
        if (read != AXError::success || !b) return read == AXError::cannotComplete ? Press::notAnswered : Press::failed;
        const AXError pressed = AX::performAction(*b, "AXPress");
        if (pressed == AXError::success) return Press::pressed;
        return pressed == AXError::cannotComplete ? Press::notAnswered : Press::failed;
    }
    bool setMinimized(bool to) override {
        return AX::setAttributeValue(element_, "AXMinimized", AXObject(to)) == AXError::success;
    }
    std::optional<Rect> frame() const override {
        auto p = AXWindows::position(element_);
        auto s = AXWindows::size(element_);
        if (!p || !s) return std::nullopt;
        return Rect(*p, *s);
    }
    void setFrame(std::optional<Size> size, std::optional<Point> position) override {
        if (size) AXWindows::setSize(*size, element_);
        if (position) AXWindows::setPosition(*position, element_);
    }
    void bringForward() override {
        AX::setAttributeValue(element_, "AXMain", AXObject(true));
        AXWindows::raise(element_);
    }
    bool pressPart(std::string_view sought, std::optional<std::string_view> within) override {
        const auto name = [](const AXUIElement& e) -> std::optional<std::string> {
            AXUIElement bounded = e;
            AX::setMessagingTimeout(bounded, 0.5f);
            std::optional<AXObject> value;
            if (AX::copyAttributeValue(bounded, "AXIdentifier", value) != AXError::success || !value || !value->asText())
                return std::nullopt;
            return *value->asText();
        };
        const auto children = [](const AXUIElement& e) {
            std::vector<AXUIElement> out;
            std::optional<AXObject> value;
            if (AX::copyAttributeValue(e, "AXChildren", value) == AXError::success && value && value->asList())
                for (const AXObject& child : *value->asList())
                    if (const AXUIElement* c = child.asElement()) out.push_back(*c);
            return out;
        };
        auto part = PartSearch::find(sought, within, element_, name, children);
        if (!part) return false;
        AX::performAction(*part, "AXPress");
        return true;
    }

private:
    AXUIElement element_;
};

}  // namespace

LiveDesk::LiveDesk() : later_(std::make_shared<Later>()) {
    displayChanges_ = std::make_unique<DisplayChanges>([this] { displayBounds_.reset(); });
}

LiveDesk::~LiveDesk() {
    asking_.stop();
    searching_.stop();
    titling_.stop();
    picturing_.stop();
}

void LiveDesk::run(Queue on, double after, std::function<void()> work) {
    SerialQueue& queue = on == Queue::asking      ? asking_
                         : on == Queue::searching ? searching_
                         : on == Queue::titling   ? titling_
                                                  : picturing_;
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

// Windows of programs outside the suite are named as the desktop's menus name them: by the desktop
// entry the one identity rule finds for them. A suite app keeps the name of its bundle and any other
// program the name its process gives, so one program reads alike in every list of windows.
std::vector<DeskWindow> LiveDesk::namedByEntries(std::vector<DeskWindow> windows) {
    if (windows.empty()) return windows;
    const auto catalogue = AppCatalogue::current();
    std::lock_guard held(namesLock_);
    // Bounded: windows come and go over a session, and an entry installed or removed renames them.
    if (namesFrom_ != catalogue || entryNames_.size() > 4096) {
        entryNames_.clear();
        namesFrom_ = catalogue;
    }
    std::vector<AppIdentities::WindowOf> asked;
    std::vector<std::size_t> askedFor;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (!entryNames_.contains({windows[i].number, windows[i].pid})) {
            asked.push_back({windows[i].number, windows[i].pid});
            askedFor.push_back(i);
        }
    if (!asked.empty()) {
        auto x = X11::Connection::shared();
        if (!x) return windows;
        const auto identities = AppIdentities::of(*x, asked, X11::Deadline::after(X11::defaultTimeout()));
        for (std::size_t k = 0; k < askedFor.size(); ++k) {
            const auto& w = windows[askedFor[k]];
            // Not kept when it could not be read: the next listing asks again.
            if (k >= identities.size() || !identities[k]) continue;
            std::optional<std::string> name;
            if (identities[k]->kind == AppIdentity::Kind::desktopEntry)
                if (const auto* entry = catalogue->byID(identities[k]->value); entry && !entry->name.empty()) name = entry->name;
            entryNames_[{w.number, w.pid}] = name;
        }
    }
    for (auto& w : windows)
        if (auto it = entryNames_.find({w.number, w.pid}); it != entryNames_.end() && it->second) w.app = *it->second;
    return windows;
}

std::vector<DeskWindow> LiveDesk::windows(const std::vector<std::uint32_t>& numbers) {
    if (numbers.empty()) return {};
    return namedByEntries(DeskWindow::list(WindowServer::descriptionsOf(numbers)));
}

std::vector<DeskWindow> LiveDesk::list(bool onScreenOnly) {
    return namedByEntries(DeskWindow::list(WindowServer::copyWindowInfo(
        WindowServer::excludeDesktopElements | (onScreenOnly ? WindowServer::optionOnScreenOnly : 0))));
}

Desk::Listing LiveDesk::listing() {
    auto x = X11::Connection::shared();
    if (!x) return {};
    // Asked first, its answer comes with the list's first ones.
    const auto active = xcb_get_property(x->raw(), 0, x->root(), x->atom(X11::Atom::_NET_ACTIVE_WINDOW), XCB_ATOM_WINDOW, 0, 1);
    Listing out;
    out.windows = list(false);
    auto reply = x->reply<xcb_get_property_reply_t>(active, X11::Deadline::after(X11::defaultTimeout()));
    if (auto window = X11::cardinal(reply.get()); window && *window != XCB_NONE) out.active = *window;
    return out;
}

std::vector<DeskWindow> LiveDesk::wholeList() { return DeskWindow::list(WindowServer::copyWindowInfo(WindowServer::optionAll)); }

std::vector<std::int32_t> LiveDesk::holdersNow(const std::string& bundleID) {
    // A suite app holds the bus name of its bundle identifier while it runs: one question to the bus
    // instead of a walk through every process, and the process is the one the bus knows.
    auto pid = BusName::processOf(bundleID);
    if (!pid) return {};
    auto running = app(*pid);
    if (!running || running->bundleID != bundleID) return {};
    return {*pid};
}

std::vector<std::int32_t> LiveDesk::pids(std::string_view bundleID) {
    if (!MainThread::isMain()) return holdersNow(std::string(bundleID));
    auto it = holders_.find(bundleID);
    if (it == holders_.end()) {
        it = holders_.emplace(std::string(bundleID), Holder{}).first;
        // Watching from before the first question: a change after its answer is told.
        it->second.watcher = std::make_unique<BusName::Watcher>(it->first, [this, name = it->first](bool) {
            if (auto held = holders_.find(name); held != holders_.end()) held->second.known = false;
        });
    }
    Holder& holder = it->second;
    if (!holder.watcher->isWatching()) return holdersNow(it->first);
    // The holder may have ended before the bus said so: its process is looked at each time.
    if (holder.known && holder.pid) {
        auto running = app(*holder.pid);
        if (running && running->bundleID == bundleID) return {*holder.pid};
    } else if (holder.known) {
        return {};
    }
    const auto now = holdersNow(it->first);
    holder.known = true;
    holder.pid = now.empty() ? std::nullopt : std::optional<std::int32_t>(now.front());
    return now;
}

namespace {

std::string executableOf(std::int32_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

}  // namespace

std::set<std::int32_t> LiveDesk::inTaskbar() {
    MainThread::assertOn();
    std::set<std::int32_t> shown;
    auto x = X11::Connection::shared();
    if (!x) return shown;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    const auto listed = WindowReader::listed(*x, deadline);
    if (!listed) return shown;
    for (const auto& f : WindowReader::facts(*x, listed->windows, deadline))
        // A window that declares no type of its own is a normal one.
        if (f && f->pid && (f->types.empty() || f->types.front() == WindowType::normal) && !f->states.skipTaskbar)
            shown.insert(*f->pid);
    return shown;
}

std::optional<Desk::App> LiveDesk::app(std::int32_t pid) {
    // Reading a process's bundle is the dear part: it is read again only for a process not seen
    // before, one that has run another program since, or a new one under a reused pid.
    {
        std::lock_guard held(appsLock_);
        auto it = apps_.find(pid);
        if (it != apps_.end()) {
            if (Processes::isSameProcess(it->second.identity) && executableOf(pid) == it->second.executable)
                return it->second.app;
            apps_.erase(it);
        }
    }
    const std::string executable = executableOf(pid);
    auto running = Processes::runningApp(pid);
    if (!running || running->terminated) return std::nullopt;
    App a;
    a.pid = pid;
    a.bundleID = running->bundleIdentifier;
    a.name = a.bundleID ? Suite::name(*a.bundleID) : WindowReader::commandOf(pid);
    std::lock_guard held(appsLock_);
    // Bounded: processes come and go over a session.
    if (apps_.size() > 1024) apps_.clear();
    apps_.insert_or_assign(pid, KnownApp{running->identity, executable, a});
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
    const auto read = [] {
        std::vector<Rect> out;
        for (const auto& d : Displays::active()) out.emplace_back(d.bounds.x, d.bounds.y, d.bounds.width, d.bounds.height);
        return out;
    };
    if (!MainThread::isMain() || !displayChanges_->isWatching()) return read();
    // A change RandR announced is taken in now, not when the main loop next reads it.
    displayChanges_->readPending();
    if (!displayBounds_) displayBounds_ = read();
    return *displayBounds_;
}

std::optional<std::vector<std::shared_ptr<AppWindow>>> LiveDesk::appWindows(std::int32_t pid, float timeout) {
    auto elements = AXWindows::windows(pid, timeout);
    if (!elements) return std::nullopt;
    std::vector<std::shared_ptr<AppWindow>> out;
    for (AXUIElement& element : *elements) {
        AX::setMessagingTimeout(element, timeout);
        out.push_back(std::make_shared<LiveAppWindow>(std::move(element)));
    }
    return out;
}

std::shared_ptr<AppWindow> LiveDesk::window(std::uint32_t number, std::int32_t pid, float timeout) {
    auto element = AXWindows::element(number, pid, timeout);
    if (!element) return nullptr;
    AX::setMessagingTimeout(*element, timeout);
    return std::make_shared<LiveAppWindow>(std::move(*element));
}

namespace {

// The widest icon the window carries in _NET_WM_ICON.
std::optional<QImage> carriedIcon(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto atom = x->intern("_NET_WM_ICON", deadline);
    if (!atom) return std::nullopt;
    // At most a 256-pixel square and the smaller sizes before it.
    auto reply = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, *atom, XCB_ATOM_CARDINAL, 0, 2 + 256 * 256 + 4 * 4096), deadline);
    auto icon = PropertyValues::widestIcon(X11::cardinals(reply.get()));
    if (!icon) return std::nullopt;
    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            image.setPixel(x, y, icon->argb[static_cast<std::size_t>(y) * icon->width + x]);
    return image;
}

}  // namespace

std::optional<QImage> LiveDesk::icon(std::uint32_t window, std::int32_t pid) {
    auto carried = carriedIcon(window);
    if (carried) return carried;
    const auto identity = AppIdentities::of(window, pid);
    if (!identity) return std::nullopt;
    std::optional<std::string> entryIcon;
    if (identity->kind == AppIdentity::Kind::desktopEntry)
        if (const auto* entry = AppCatalogue::current()->byID(identity->value)) entryIcon = entry->icon;
    return AppIcons::chosen(std::nullopt, entryIcon);
}

bool LiveDesk::mayQuit(std::int32_t pid) {
    if (pid <= 0 || pid == ownPID() || pid == static_cast<std::int32_t>(getsid(0))) return false;
    auto running = Processes::runningApp(pid);
    if (!running || running->uid != getuid()) return false;
    auto x = X11::Connection::shared();
    if (!x) return false;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    std::vector<xcb_window_t> shell;
    auto check = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, x->root(), x->atom(X11::Atom::_NET_SUPPORTING_WM_CHECK), XCB_ATOM_WINDOW, 0, 1),
        deadline);
    if (auto manager = X11::cardinal(check.get())) shell.push_back(*manager);
    if (auto listed = WindowReader::listed(*x, deadline))
        for (const auto& f : WindowReader::facts(*x, listed->windows, deadline))
            if (f && std::any_of(f->types.begin(), f->types.end(),
                                 [](WindowType t) { return t == WindowType::desktop || t == WindowType::dock; }))
                shell.push_back(f->number);
    for (const auto& owner : WindowReader::pids(*x, shell, deadline))
        if (owner == pid) return false;
    return true;
}

bool LiveDesk::closeWindow(std::uint32_t number) { return WindowRequests::close(number); }

void LiveDesk::activate(std::int32_t pid) {
    for (const DeskWindow& w : list(true))
        if (w.pid == pid && w.layer == 0) {
            WindowRequests::raise(w.number, X11::Deadline::after(X11::defaultTimeout()));
            return;
        }
}

namespace {

// Redirects the top-level windows, front to back within the bound; the connection that asked holds
// the redirection for as long as it is open. None where a compositing manager keeps them already.
std::shared_ptr<X11::Connection> redirected() {
    auto x = X11::Connection::open(X11::Deadline::after(X11::defaultTimeout()));
    if (!x || !x->hasWindowPixmaps()) return nullptr;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    const std::string manager = "_NET_WM_CM_S" + std::to_string(0);
    if (auto selection = x->intern(manager, deadline)) {
        auto owner = x->reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(x->raw(), *selection), deadline);
        if (owner && owner->owner != XCB_NONE) return nullptr;
    }
    auto listed = WindowReader::listed(*x, deadline);
    if (!listed) return nullptr;
    // This program's own windows (the wheel, come on screen meanwhile) are not pictured.
    const auto owners = WindowReader::pids(*x, listed->windows, deadline);
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < listed->windows.size(); ++i) {
        const xcb_window_t client = listed->windows[i];
        if (i < owners.size() && owners[i] == static_cast<std::int32_t>(getpid())) continue;
        auto frame = WindowReader::frameOf(*x, client, deadline);
        if (!frame) continue;
        auto geometry = x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), *frame), deadline);
        if (!geometry) continue;
        const std::uint64_t bytes = std::uint64_t{geometry->width} * geometry->height * 4;
        if (cost + bytes > LiveDesk::pixelsBound) continue;  // keeps its icon
        cost += bytes;
        xcb_composite_redirect_window(x->raw(), *frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    x->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x->raw()), deadline);
    return x;
}

}  // namespace

Subscription LiveDesk::keepWindowPixels() {
    MainThread::assertOn();
    // Only pictures need the pixels, and they are taken on the picturing queue after this: the
    // opening does not wait for it.
    struct Kept {
        std::mutex lock;
        std::shared_ptr<X11::Connection> x;
        bool letGo = false;
    };
    auto kept = std::make_shared<Kept>();
    picturing_.async([kept] {
        auto x = redirected();
        std::lock_guard held(kept->lock);
        if (!kept->letGo) kept->x = std::move(x);
    });
    return Subscription([kept] {
        std::shared_ptr<X11::Connection> x;
        std::lock_guard held(kept->lock);
        kept->letGo = true;
        x = std::move(kept->x);
    });
}

namespace {

// The picture's own pixels become the image's, without a copy; they go with its last copy.
QImage imageOf(Capture::Image&& image) {
    auto* pixels = new std::vector<std::uint8_t>(std::move(image.rgba));
    return QImage(
        pixels->data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888_Premultiplied,
        [](void* kept) { delete static_cast<std::vector<std::uint8_t>*>(kept); }, pixels);
}

}  // namespace

std::variant<QImage, std::string> LiveDesk::capture(std::uint32_t window, int width, int height) {
    auto x = X11::Connection::shared();
    if (!x) return std::string("there is no display");
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto frame = WindowReader::frameOf(*x, window, deadline);
    if (!frame) return std::string("the window has gone");
    // Made small on the server: only the card's pixels are read.
    auto taken = Capture::scaledWindow(*frame, std::max(width, 1), std::max(height, 1), deadline);
    if (auto* problem = std::get_if<std::string>(&taken)) return *problem;
    return imageOf(std::get<Capture::Image>(std::move(taken)));
}

std::optional<std::variant<QImage, std::string>> LiveDesk::captureBoard(std::uint32_t board,
                                                                        const std::vector<std::uint32_t>& holds, int width,
                                                                        int height) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto frame = WindowReader::frameOf(*x, board, deadline);
    if (!frame) return std::nullopt;
    auto attributes = x->reply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(x->raw(), *frame), deadline);
    auto geometry = x->reply<xcb_get_geometry_reply_t>(xcb_get_geometry(x->raw(), *frame), deadline);
    if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    // The windows as the screen stacks them: their frames, the board's own among them.
    std::vector<std::uint32_t> frames{*frame};
    for (std::uint32_t held : holds)
        if (auto f = WindowReader::frameOf(*x, held, deadline)) frames.push_back(*f);
    const Capture::Area region{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                               geometry->height + 2 * geometry->border_width};
    auto taken = Capture::scaledWindows(frames, region, std::max(width, 1), std::max(height, 1), deadline);
    if (auto* problem = std::get_if<std::string>(&taken)) return std::variant<QImage, std::string>(*problem);
    return std::variant<QImage, std::string>(imageOf(std::get<Capture::Image>(std::move(taken))));
}

bool LiveDesk::open(const std::vector<std::filesystem::path>& files, std::int32_t pid) {
    if (files.empty() || pid <= 0) return false;
    // A window says more of its program than the process does (the entry its WM_CLASS names), so
    // the app is found as every list of windows finds it, by one of its windows when it has one.
    std::optional<std::uint32_t> window;
    for (const auto& w : list(false))
        if (w.pid == pid) {
            window = w.number;
            break;
        }
    const auto identity = AppIdentities::of(window, pid);
    if (!identity || identity->kind != AppIdentity::Kind::desktopEntry) return false;
    const auto catalogue = AppCatalogue::current();
    const DesktopEntry* entry = catalogue->byID(identity->value);
    // Only an entry that says it takes files may be handed them; running the process's executable
    // again would skip what its Exec line asks and could start a program other than the app.
    if (!entry || !(entry->takesFiles || entry->takesURLs)) return false;
    AppLaunch::Request request;
    for (const auto& file : files) {
        const auto path = std::filesystem::absolute(file).lexically_normal().string();
        if (entry->takesFiles)
            request.files.push_back(path);
        else
            request.uris.push_back(QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString());
    }
    const auto launched = AppLaunch::launch(entry->id, request);
    if (const auto* problem = std::get_if<std::string>(&launched)) {
        logPrivately("drop: " + entry->id + " did not start: " + *problem);
        return false;
    }
    return true;
}

void LiveDesk::waitUntilGone(std::int32_t pid, double seconds, std::function<void(bool)> then) {
    MainQueue::post([later = std::weak_ptr<Later>(later_), pid, seconds, then = std::move(then)]() mutable {
        auto held = later.lock();
        if (!held) return;
        auto running = Processes::runningApp(pid);
        if (!running || running->terminated) {
            then(true);
            return;
        }
        auto wait = std::make_shared<GoneWait>();
        wait->done = std::move(then);
        held->waits.insert(wait);
        const auto finish = [later, weak = std::weak_ptr<GoneWait>(wait)](bool gone) {
            auto w = weak.lock();
            auto l = later.lock();
            if (!w || !l) return;
            auto done = std::exchange(w->done, nullptr);
            // Both may be let go of from within their own handlers.
            w->end.reset();
            w->timeout.cancel();
            l->waits.erase(w);
            if (done) done(gone);
        };
        wait->end = std::make_unique<ProcessEndSource>(pid, [finish] { finish(true); });
        wait->timeout = Timer::after(seconds, [finish, pid] {
            auto still = Processes::runningApp(pid);
            finish(!still || still->terminated);
        });
    });
}

Subscription LiveDesk::hearApps(std::function<void(std::int32_t pid, bool active)> handler) {
    MainThread::assertOn();
    auto heard = std::make_shared<AppsHeard>(std::move(handler));
    std::erase_if(heard_, [](const std::weak_ptr<AppsHeard>& h) { return h.expired(); });
    heard_.push_back(heard);
    return Subscription([heard]() mutable { heard.reset(); });
}

void LiveDesk::hearAppsNow() {
    MainThread::assertOn();
    for (const auto& weak : heard_)
        if (auto heard = weak.lock()) heard->takeIn();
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

void LiveDesk::logPrivately(const std::string& line) { ulv::log(LogMessage(privately(line))); }

void LiveDesk::beep() { QApplication::beep(); }

}  // namespace ulv::orrelan
