// Visibility and structure events of one window, selected on a connection of the watch's own (event
// masks are per client, so the toolkit's own selection is left as it is), read on the main loop.
// After each mapping the server tells the window's visibility anew, so the last word is the state.
#include "Platform/Desktop/WindowSight.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"

#include <QSocketNotifier>

namespace ulv {

WindowSight::WindowSight(std::uint32_t window) : window_(window) {
    MainThread::assertOn();
    x_ = X11::Connection::open(X11::Deadline::after(0.5));
    if (!x_)
        return;
    const std::uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const auto selected = xcb_change_window_attributes_checked(x_->raw(), window_, XCB_CW_EVENT_MASK, &mask);
    const auto attributes = xcb_get_window_attributes(x_->raw(), window_);
    if (x_->check(selected, X11::Deadline::after(0.5)).value_or(1) != 0) {
        x_->discard(attributes);
        x_.reset();
        return;
    }
    if (auto reply = x_->reply<xcb_get_window_attributes_reply_t>(attributes, X11::Deadline::after(0.5)))
        mapped_ = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    // Events may have been read already while the replies were awaited.
    readEvents();
}

WindowSight::~WindowSight() {
    notifier_.reset();
    self_.drop();
}

std::optional<bool> WindowSight::isSeen() const {
    if (!x_)
        return std::nullopt;
    return mapped_ && !covered_;
}

void WindowSight::readEvents() {
    const auto before = isSeen();
    while (auto event = x_->pollEvent()) {
        switch (event->response_type & 0x7F) {
            case XCB_VISIBILITY_NOTIFY: {
                const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event.get());
                if (visibility->window == window_)
                    covered_ = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
                break;
            }
            case XCB_MAP_NOTIFY:
                if (reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window == window_)
                    mapped_ = true;
                break;
            case XCB_UNMAP_NOTIFY:
                if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == window_)
                    mapped_ = false;
                break;
            case XCB_DESTROY_NOTIFY:
                if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == window_)
                    mapped_ = false;
                break;
            default:
                break;
        }
    }
    if (x_->broken() && notifier_)
        notifier_->setEnabled(false);
    // A copy: the handler may destroy this watch.
    if (auto handler = onChange; handler && isSeen() != before)
        handler();
}

}  // namespace ulv
