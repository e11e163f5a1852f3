// The watch runs on a queue of its own with a private connection that hears the root's new children.
// Each look at a new window happens under a server grab, so that the window manager, which reads the
// window's hints when it takes the window on, reads them either before the look or after the amended
// hints are written, never in between; the grab lasts a few round trips under a short deadline.
#include "ZentrelKit/Placer/EarlyPlacement.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Desktop/FrameRequest.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <vector>

namespace ulv::zentrel {

namespace {

using Clock = std::chrono::steady_clock;

// WM_NORMAL_HINTS as ICCCM lays it out: 18 cardinals, the flags first.
constexpr std::size_t hintsLength = 18;
constexpr std::uint32_t userPosition = 1, userSize = 2, programPosition = 4, programSize = 8, winGravity = 512;
constexpr std::size_t flagsAt = 0, xAt = 1, yAt = 2, widthAt = 3, heightAt = 4, gravityAt = 17;
constexpr std::uint32_t northWest = 1;
// How long one look under the grab may take, and how often the watch looks whether it should end.
constexpr double lookPatience = 0.25;
constexpr double slice = 0.05;

std::optional<std::int32_t> parentOf(std::int32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 4 > text.size()) return std::nullopt;
    // After the name: the state, then the parent's pid.
    try {
        return std::stoi(text.substr(close + 4));
    } catch (...) {
        return std::nullopt;
    }
}

// The process or one of its forebears is the launch's: a launcher script's child, say.
bool descendsFrom(std::int32_t pid, const std::set<std::int32_t>& pids) {
    for (int hops = 0; pid > 1 && hops < 8; ++hops) {
        if (pids.contains(pid)) return true;
        const auto parent = parentOf(pid);
        if (!parent) return false;
        pid = *parent;
    }
    return false;
}

struct ServerGrab {
    explicit ServerGrab(X11::Connection& x) : x_(x) { xcb_grab_server(x_.raw()); }
    ~ServerGrab() {
        xcb_ungrab_server(x_.raw());
        xcb_flush(x_.raw());
    }
    X11::Connection& x_;
};

}  // namespace

struct EarlyPlacement::State {
    Rect box;
    std::mutex lock;
    Launch launch;           // under the lock
    bool launchGrew = false; // under the lock: a process was added since the last look
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::condition_variable armedChanged;
    bool armed = false;  // under the lock: the root's new children are heard (or never will be)

    // The queue's own.
    std::shared_ptr<X11::Connection> x;
    xcb_atom_t startupAtom = XCB_ATOM_NONE;
    std::array<std::uint32_t, 4> extents{};  // left, right, top, bottom, as other windows have them here
    std::map<xcb_window_t, bool> unmapped;   // new top-level windows not yet mapped: whether ours

    void run();
    bool isTheLaunchs(xcb_window_t window);
    bool look(xcb_window_t window);
    void readExtents();
    bool handle(const xcb_generic_event_t& event);
};

// The decoration the window manager will give a new window, asked of it for a window of its own that
// never shows; else as a window it manages has it.
void EarlyPlacement::State::readExtents() {
    const auto deadline = X11::Deadline::after(lookPatience);
    auto* c = x->raw();
    const auto extentsAtom = x->atom(X11::Atom::_NET_FRAME_EXTENTS);
    const auto read = [&](xcb_window_t window) {
        auto reply = x->reply<xcb_get_property_reply_t>(xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4),
                                                        deadline);
        const auto values = X11::cardinals(reply.get());
        if (values.size() != 4) return false;
        std::copy(values.begin(), values.end(), extents.begin());
        return true;
    };
    // Asked on a connection of its own, so that nothing the root tells this one meanwhile is lost.
    if (const auto frame = FrameRequest::forNewWindow(deadline)) {
        extents = {frame->left, frame->right, frame->top, frame->bottom};
        return;
    }
    auto list = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(c, 0, x->root(), x->atom(X11::Atom::_NET_CLIENT_LIST), XCB_ATOM_WINDOW, 0, 64), deadline);
    for (std::uint32_t client : X11::cardinals(list.get()))
        if (read(client)) return;
}

bool EarlyPlacement::State::isTheLaunchs(xcb_window_t window) {
    Launch known;
    {
        std::lock_guard held(lock);
        known = launch;
    }
    const auto deadline = X11::Deadline::after(lookPatience);
    auto* c = x->raw();
    const auto pid = xcb_get_property(c, 0, window, x->atom(X11::Atom::_NET_WM_PID), XCB_ATOM_CARDINAL, 0, 1);
    const auto startup = xcb_get_property(c, 0, window, startupAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    auto p = x->reply<xcb_get_property_reply_t>(pid, deadline);
    auto s = x->reply<xcb_get_property_reply_t>(startup, deadline);
    const auto owner = X11::cardinal(p.get());
    std::optional<std::string> startupID;
    if (const auto bytes = X11::bytes(s.get()); bytes && !bytes->empty()) startupID = std::string(*bytes);
    return (owner && descendsFrom(static_cast<std::int32_t>(*owner), known.pids)) ||
           (startupID && known.startupID && *startupID == *known.startupID);
}

// True when the window is the launch's and has shown already: the watch is over, though the map it
// heard of may still be on its way. Read after the events before it, the window's state may be ahead
// of them.
bool EarlyPlacement::State::look(xcb_window_t window) {
    auto* c = x->raw();
    // Whose it is is asked without the grab, so that other programs' new windows stall nobody.
    if (!unmapped[window] && !isTheLaunchs(window)) return false;
    const auto deadline = X11::Deadline::after(lookPatience);
    ServerGrab grab(*x);
    const auto attributes = xcb_get_window_attributes(c, window);
    const auto tree = xcb_query_tree(c, window);
    const auto transient = xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    const auto hints = xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, hintsLength);
    const auto geometry = xcb_get_geometry(c, window);
    auto a = x->reply<xcb_get_window_attributes_reply_t>(attributes, deadline);
    auto t = x->reply<xcb_query_tree_reply_t>(tree, deadline);
    auto tr = x->reply<xcb_get_property_reply_t>(transient, deadline);
    auto h = x->reply<xcb_get_property_reply_t>(hints, deadline);
    auto g = x->reply<xcb_get_geometry_reply_t>(geometry, deadline);
    // Gone, mapped, taken on by the window manager, or a dialog of another window: not the launch's
    // first window, or too late for it.
    if (!a || !t || a->override_redirect || a->map_state != XCB_MAP_STATE_UNMAPPED || t->parent != x->root() ||
        !X11::cardinals(tr.get()).empty()) {
        unmapped.erase(window);
        return a && t && !a->override_redirect && X11::cardinals(tr.get()).empty();
    }
    std::array<std::uint32_t, hintsLength> values{};
    const auto given = X11::cardinals(h.get());
    std::copy_n(given.begin(), std::min(given.size(), hintsLength), values.begin());
    const auto width = static_cast<std::int64_t>(box.size.width) - extents[0] - extents[1];
    const auto height = static_cast<std::int64_t>(box.size.height) - extents[2] - extents[3];
    const bool amended = unmapped[window];
    unmapped[window] = true;
    const auto wantedX = static_cast<std::int32_t>(box.origin.x), wantedY = static_cast<std::int32_t>(box.origin.y);
    const auto wantedWidth = static_cast<std::uint32_t>(std::max<std::int64_t>(1, width));
    const auto wantedHeight = static_cast<std::uint32_t>(std::max<std::int64_t>(1, height));
    // A program that moved or sized its window again, or wrote its hints again, before it mapped is
    // set into the box again; one that left them as they were is left alone.
    const bool hintsHold = (values[flagsAt] & (userPosition | userSize)) == (userPosition | userSize) &&
                           values[xAt] == static_cast<std::uint32_t>(wantedX) && values[yAt] == static_cast<std::uint32_t>(wantedY);
    const bool standsThere = g && g->x == wantedX && g->y == wantedY && g->width == wantedWidth && g->height == wantedHeight;
    if (amended && hintsHold && standsThere) return false;
    values[flagsAt] = (values[flagsAt] & ~(programPosition | programSize)) | userPosition | userSize | winGravity;
    values[xAt] = static_cast<std::uint32_t>(wantedX);
    values[yAt] = static_cast<std::uint32_t>(wantedY);
    values[widthAt] = wantedWidth;
    values[heightAt] = wantedHeight;
    values[gravityAt] = northWest;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, hintsLength,
                        values.data());
    const std::uint32_t frame[] = {values[xAt], values[yAt], values[widthAt], values[heightAt]};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    if (!amended) Log::write(LogMessage("its new window is set into the box before it shows"));
    return false;
}

// True when the watch is done: the launch's window was mapped.
bool EarlyPlacement::State::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & ~0x80) {
    case XCB_CREATE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (e.parent != x->root() || e.override_redirect) return false;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x->raw(), e.window, XCB_CW_EVENT_MASK, &mask);
        unmapped.emplace(e.window, false);
        return look(e.window);
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const auto found = unmapped.find(e.window);
        if (found == unmapped.end() || e.state != XCB_PROPERTY_NEW_VALUE) return false;
        const bool names = e.atom == x->atom(X11::Atom::_NET_WM_PID) || e.atom == startupAtom;
        if ((names && !found->second) || (e.atom == XCB_ATOM_WM_NORMAL_HINTS && found->second)) return look(e.window);
        return false;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        const auto found = unmapped.find(e.window);
        if (e.event == e.window && found != unmapped.end() && found->second) return look(e.window);
        return false;
    }
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY: {
        const xcb_window_t window = (event.response_type & ~0x80) == XCB_MAP_NOTIFY
                                        ? reinterpret_cast<const xcb_map_notify_event_t&>(event).window
                                        : reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
        const auto found = unmapped.find(window);
        if (found == unmapped.end()) return false;
        // A window of the launch that shows before it was known as the launch's (its owner asked too
        // late on a busy server) ends the watch too: no later window of the same processes is taken
        // for the first.
        const bool ours = found->second || isTheLaunchs(window);
        unmapped.erase(found);
        return ours;
    }
    case XCB_DESTROY_NOTIFY:
        unmapped.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return false;
    default: return false;
    }
}

void EarlyPlacement::State::run() {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(longest));
    const auto armedNow = [this] {
        std::lock_guard held(lock);
        armed = true;
        armedChanged.notify_all();
    };
    x = X11::Connection::open(X11::Deadline::after(1));
    if (!x) return armedNow();
    startupAtom = x->intern("_NET_STARTUP_ID", X11::Deadline::after(lookPatience)).value_or(XCB_ATOM_NONE);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x->raw(), x->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x->raw());
    // Its round trips come after the selection: once they are answered, every new window is heard.
    readExtents();
    armedNow();
    while (!stop && Clock::now() < end && !x->broken()) {
        bool grew = false;
        {
            std::lock_guard held(lock);
            std::swap(grew, launchGrew);
        }
        if (grew) {
            std::vector<xcb_window_t> waiting;
            for (const auto& [window, ours] : unmapped)
                if (!ours) waiting.push_back(window);
            if (std::any_of(waiting.begin(), waiting.end(), [&](xcb_window_t window) { return look(window); })) break;
        }
        auto event = x->waitEvent(X11::Deadline::after(slice));
        if (event && handle(*event)) break;
    }
}

namespace {

struct Kept {
    std::mutex lock;
    std::vector<std::shared_ptr<EarlyPlacement>> watches;
};

Kept& kept() {
    static Kept kept;
    return kept;
}

bool overlap(const EarlyPlacement::Launch& a, const EarlyPlacement::Launch& b) {
    if (a.startupID && b.startupID && *a.startupID == *b.startupID) return true;
    return std::any_of(a.pids.begin(), a.pids.end(), [&](std::int32_t pid) { return b.pids.contains(pid); });
}

}  // namespace

std::shared_ptr<EarlyPlacement> EarlyPlacement::watch(const Rect& box, Launch launch) {
    // An earlier watch over the same processes is over: its box was served before this one is asked
    // for, and it must not set this one's window into its own box.
    std::vector<std::shared_ptr<EarlyPlacement>> over;  // let go outside the lock: letting go joins
    {
        std::lock_guard held(kept().lock);
        for (auto& w : kept().watches) {
            std::lock_guard theirs(w->state_->lock);
            if (overlap(w->state_->launch, launch)) over.push_back(std::move(w));
        }
        std::erase(kept().watches, nullptr);
    }
    over.clear();
    auto state = std::make_shared<State>();
    state->box = box;
    state->launch = std::move(launch);
    auto watch = std::shared_ptr<EarlyPlacement>(new EarlyPlacement(state));
    watch->queue_ = std::make_unique<SerialQueue>("com.quembly.zentrel.early");
    watch->queue_->async([state] {
        state->run();
        state->x.reset();
        state->ended = true;
    });
    // The launch comes after this: its windows must not be made before they can be heard.
    std::unique_lock held(state->lock);
    state->armedChanged.wait_for(held, std::chrono::seconds(1), [&] { return state->armed; });
    return watch;
}

void EarlyPlacement::addProcess(std::int32_t pid) {
    if (pid <= 0) return;
    std::lock_guard held(state_->lock);
    state_->launch.pids.insert(pid);
    state_->launchGrew = true;
}

EarlyPlacement::~EarlyPlacement() {
    state_->stop = true;
    queue_.reset();  // joins the watch, which ends within a slice
}

void EarlyPlacement::keep(std::shared_ptr<EarlyPlacement> watch) {
    std::vector<std::shared_ptr<EarlyPlacement>> over;  // let go outside the lock: letting go joins
    {
        std::lock_guard held(kept().lock);
        for (auto& w : kept().watches)
            if (w->state_->ended) over.push_back(std::move(w));
        std::erase(kept().watches, nullptr);
        if (watch) kept().watches.push_back(std::move(watch));
    }
}

}  // namespace ulv::zentrel
