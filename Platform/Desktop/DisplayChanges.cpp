// Selecting RandR's screen, CRTC and output changes on the root window, and the root's own
// configuration, which the server announces when monitors are added or removed (they change no CRTC
// or output).
#include "Platform/Desktop/DisplayChanges.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"

#include <QSocketNotifier>

#include <xcb/randr.h>

namespace ulv {

DisplayChanges::DisplayChanges(std::function<void()> handler) : handler_(std::move(handler)) {
    MainThread::assertOn();
    x_ = X11::Connection::open(X11::Deadline::after(0.5));
    if (!x_) return;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x_->raw(), &xcb_randr_id);
    if (randr == nullptr || !randr->present) return;
    firstEvent_ = randr->first_event;
    xcb_randr_select_input(x_->raw(), x_->root(),
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &structure);
    xcb_flush(x_->raw());
    notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

DisplayChanges::~DisplayChanges() { notifier_.reset(); }

void DisplayChanges::readPending() {
    MainThread::assertOn();
    if (notifier_ && notifier_->isEnabled()) readEvents();
}

void DisplayChanges::readEvents() {
    bool changed = false;
    while (auto event = x_->pollEvent()) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == firstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == firstEvent_ + XCB_RANDR_NOTIFY) changed = true;
        if (type == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<const xcb_configure_notify_event_t*>(event.get())->window == x_->root())
            changed = true;
    }
    if (x_->broken()) notifier_->setEnabled(false);
    // A copy: the handler may destroy this watch.
    if (auto handler = handler_; changed && handler) handler();
}

}  // namespace ulv
