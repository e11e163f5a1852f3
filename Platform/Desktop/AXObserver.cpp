// Selecting structure and property changes on the observed windows and their frames, and turning the
// events into the notifications asked for. Requests may come from any thread; the events are read,
// and the callback called, on the main thread.
#include "Platform/Desktop/AXObserver.h"

#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"

#include <QSocketNotifier>

#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace ulv {

namespace {

constexpr double patience = 0.5;

// The connections of observers that ended, kept for the next ones: opening a connection costs
// several round trips on the main thread, where a new roll-up's strip waits for its observer.
// Main thread only.
constexpr std::size_t mostKept = 2;
std::vector<std::shared_ptr<X11::Connection>>& keptConnections() {
    static std::vector<std::shared_ptr<X11::Connection>> kept;
    return kept;
}

std::shared_ptr<X11::Connection> connectionForObserver() {
    auto& kept = keptConnections();
    while (!kept.empty()) {
        auto x = std::move(kept.back());
        kept.pop_back();
        if (x->broken()) continue;
        // What it heard for its last observer is nothing to this one.
        while (x->pollEvent()) {
        }
        return x;
    }
    return X11::Connection::open(X11::Deadline::after(patience));
}

bool isKnown(std::string_view name) {
    return name == AXNotification::destroyed || name == AXNotification::titleChanged ||
           name == AXNotification::miniaturized || name == AXNotification::deminiaturized ||
           name == AXNotification::moved;
}

}  // namespace

struct AXObserver::Reader {
    struct Watched {
        std::set<std::string, std::less<>> notifications;
        xcb_window_t frame = XCB_NONE;
        bool hidden = false;
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    std::int32_t pid = 0;
    Callback callback;
    std::shared_ptr<X11::Connection> x;
    std::unique_ptr<QSocketNotifier> notifier;
    std::mutex lock;
    std::map<xcb_window_t, Watched> windows;

    std::optional<bool> readHidden(xcb_window_t window) {
        auto reply = x->reply<xcb_get_property_reply_t>(
            xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 0, 64),
            X11::Deadline::after(patience));
        if (!reply) return std::nullopt;
        for (std::uint32_t state : X11::cardinals(reply.get()))
            if (state == x->atom(X11::Atom::_NET_WM_STATE_HIDDEN)) return true;
        return false;
    }

    // Where the frame (or the window itself, unframed) stands on the root.
    std::optional<std::pair<std::int32_t, std::int32_t>> readPlace(xcb_window_t window) {
        auto place = x->reply<xcb_translate_coordinates_reply_t>(
            xcb_translate_coordinates(x->raw(), window, x->root(), 0, 0), X11::Deadline::after(patience));
        if (!place) return std::nullopt;
        return std::pair{std::int32_t(place->dst_x), std::int32_t(place->dst_y)};
    }

    void tell(xcb_window_t window, std::string_view notification) {
        bool wanted = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto found = windows.find(window);
            wanted = found != windows.end() && found->second.notifications.contains(notification);
        }
        // A copy: the callback may remove notifications or drop this observer.
        auto told = callback;
        if (wanted && told) told(AXUIElement::window(pid, window), notification);
    }

    // The watched window an event is about: the window itself or its frame.
    std::optional<xcb_window_t> windowOf(xcb_window_t about) {
        std::lock_guard<std::mutex> guard(lock);
        if (windows.contains(about)) return about;
        for (const auto& [window, watched] : windows)
            if (watched.frame == about) return window;
        return std::nullopt;
    }

    void handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7F) {
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (e->window != e->event) return;
            tell(e->window, AXNotification::destroyed);
            std::lock_guard<std::mutex> guard(lock);
            windows.erase(e->window);
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (e->atom == x->atom(X11::Atom::_NET_WM_NAME) || e->atom == XCB_ATOM_WM_NAME) {
                tell(e->window, AXNotification::titleChanged);
            } else if (e->atom == x->atom(X11::Atom::_NET_WM_STATE)) {
                const auto hidden = readHidden(e->window);
                bool changed = false;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    auto found = windows.find(e->window);
                    if (!hidden || found == windows.end() || found->second.hidden == *hidden) return;
                    found->second.hidden = *hidden;
                    changed = true;
                }
                if (changed) tell(e->window, *hidden ? AXNotification::miniaturized : AXNotification::deminiaturized);
            }
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            const auto window = windowOf(e->window);
            if (!window) return;
            const auto place = readPlace(*window);
            if (!place) return;
            {
                std::lock_guard<std::mutex> guard(lock);
                auto found = windows.find(*window);
                if (found == windows.end() || (found->second.x == place->first && found->second.y == place->second))
                    return;
                found->second.x = place->first;
                found->second.y = place->second;
            }
            tell(*window, AXNotification::moved);
            return;
        }
        default:
            return;
        }
    }

    void readEvents() {
        while (auto event = x->pollEvent()) handle(event.get());
        if (x->broken()) notifier->setEnabled(false);
    }
};

std::unique_ptr<AXObserver> AXObserver::create(std::int32_t pid, Callback callback) {
    MainThread::assertOn();
    auto reader = std::make_shared<Reader>();
    reader->pid = pid;
    reader->callback = std::move(callback);
    reader->x = connectionForObserver();
    if (!reader->x) return nullptr;
    reader->notifier = std::make_unique<QSocketNotifier>(reader->x->fileDescriptor(), QSocketNotifier::Read);
    Reader* raw = reader.get();
    QObject::connect(reader->notifier.get(), &QSocketNotifier::activated, [raw] { raw->readEvents(); });
    return std::unique_ptr<AXObserver>(new AXObserver(pid, std::move(reader)));
}

AXObserver::AXObserver(std::int32_t pid, std::shared_ptr<Reader> reader) : pid_(pid), reader_(std::move(reader)) {}

AXObserver::~AXObserver() {
    reader_->notifier.reset();
    Reader& r = *reader_;
    if (!MainThread::isMain() || r.x->broken()) return;
    {
        // The server stops telling of these windows before the connection serves another observer.
        std::lock_guard<std::mutex> guard(r.lock);
        const std::uint32_t none = 0;
        for (const auto& [window, watched] : r.windows) {
            xcb_change_window_attributes(r.x->raw(), window, XCB_CW_EVENT_MASK, &none);
            if (watched.frame != XCB_NONE)
                xcb_change_window_attributes(r.x->raw(), watched.frame, XCB_CW_EVENT_MASK, &none);
        }
        r.windows.clear();
    }
    xcb_flush(r.x->raw());
    if (keptConnections().size() < mostKept) keptConnections().push_back(r.x);
}

bool AXObserver::accepts(const AXUIElement& element, std::string_view notification) const {
    return element.kind() == AXUIElement::Kind::window && element.pid() == pid_ && isKnown(notification);
}

AXError AXObserver::addNotification(const AXUIElement& element, std::string_view notification) {
    if (!accepts(element, notification)) return AXError::illegalArgument;
    Reader& r = *reader_;
    const xcb_window_t window = element.windowNumber();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto found = r.windows.find(window);
        if (found != r.windows.end()) {
            found->second.notifications.insert(std::string(notification));
            return AXError::success;
        }
    }
    const auto deadline = X11::Deadline::after(patience);
    const std::uint32_t clientMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    const auto selected = r.x->check(
        xcb_change_window_attributes_checked(r.x->raw(), window, XCB_CW_EVENT_MASK, &clientMask), deadline);
    if (!selected) return AXError::cannotComplete;
    if (*selected != 0) return AXError::invalidUIElement;
    Reader::Watched watched;
    watched.notifications.insert(std::string(notification));
    // The window manager moves the frame, not the window inside it.
    if (auto frame = WindowReader::frameOf(*r.x, window, deadline); frame && *frame != window) {
        watched.frame = *frame;
        const std::uint32_t frameMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(r.x->raw(), *frame, XCB_CW_EVENT_MASK, &frameMask);
    }
    watched.hidden = r.readHidden(window).value_or(false);
    if (auto place = r.readPlace(window)) std::tie(watched.x, watched.y) = *place;
    xcb_flush(r.x->raw());
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto [at, made] = r.windows.emplace(window, std::move(watched));
        if (!made) at->second.notifications.insert(std::string(notification));
    }
    // Waiting for the answers here may have read events off the socket, which then wait where no
    // sign of the socket tells the main loop of them.
    if (!MainThread::isMain())
        MainQueue::post([weak = std::weak_ptr<Reader>(reader_)] {
            if (auto reader = weak.lock()) reader->readEvents();
        });
    return AXError::success;
}

AXError AXObserver::removeNotification(const AXUIElement& element, std::string_view notification) {
    if (!accepts(element, notification)) return AXError::illegalArgument;
    Reader& r = *reader_;
    const xcb_window_t window = element.windowNumber();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.windows.find(window);
    if (found == r.windows.end()) return AXError::invalidUIElement;
    auto named = found->second.notifications.find(notification);
    if (named != found->second.notifications.end()) found->second.notifications.erase(named);
    if (!found->second.notifications.empty()) return AXError::success;
    // Nothing more is asked of this window: the server may stop telling.
    const std::uint32_t none = 0;
    xcb_change_window_attributes(r.x->raw(), window, XCB_CW_EVENT_MASK, &none);
    if (found->second.frame != XCB_NONE)
        xcb_change_window_attributes(r.x->raw(), found->second.frame, XCB_CW_EVENT_MASK, &none);
    xcb_flush(r.x->raw());
    r.windows.erase(found);
    return AXError::success;
}

}  // namespace ulv
