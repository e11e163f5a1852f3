// Selecting the input extension's raw events on the root window and reading them in batches, with
// one question for the pointer and modifiers after each batch rather than one per event (or none),
// and resting between batches when the reader asks.
#include "Platform/Input/RawInput.h"

#include "Platform/MainLoop/MainThread.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cmath>

#include <xcb/xinput.h>

namespace ulv::Input {

namespace {

// How long the server may take to answer.
constexpr double patience = 0.5;

std::uint32_t maskOf(RawInput::Kind kind) {
    switch (kind) {
    case RawInput::Kind::keyPress: return XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    case RawInput::Kind::keyRelease: return XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    case RawInput::Kind::buttonPress: return XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    case RawInput::Kind::buttonRelease: return XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    case RawInput::Kind::motion: return XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    }
    return 0;
}

std::optional<RawInput::Kind> kindOf(std::uint16_t eventType) {
    switch (eventType) {
    case XCB_INPUT_RAW_KEY_PRESS: return RawInput::Kind::keyPress;
    case XCB_INPUT_RAW_KEY_RELEASE: return RawInput::Kind::keyRelease;
    case XCB_INPUT_RAW_BUTTON_PRESS: return RawInput::Kind::buttonPress;
    case XCB_INPUT_RAW_BUTTON_RELEASE: return RawInput::Kind::buttonRelease;
    case XCB_INPUT_RAW_MOTION: return RawInput::Kind::motion;
    default: return std::nullopt;
    }
}

}  // namespace

RawInput::RawInput(Handler handler, bool asksState) : handler_(std::move(handler)), asksState_(asksState) {
    MainThread::assertOn();
    const auto deadline = X11::Deadline::after(patience);
    x_ = X11::Connection::open(deadline);
    if (!x_) return;
    xcb_connection_t* c = x_->raw();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension == nullptr || !extension->present) return;
    auto version = x_->reply<xcb_input_xi_query_version_reply_t>(xcb_input_xi_query_version(c, 2, 2), deadline);
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2)) return;
    opcode_ = extension->major_opcode;
    notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    rest_ = std::make_unique<QTimer>();
    rest_->setSingleShot(true);
    rest_->setTimerType(Qt::PreciseTimer);
    QObject::connect(rest_.get(), &QTimer::timeout, [this] {
        if (x_->broken()) return;
        notifier_->setEnabled(true);
        // What came meanwhile may already wait in the connection's queue, which no socket
        // activity announces.
        readEvents();
    });
}

RawInput::~RawInput() {
    rest_.reset();
    notifier_.reset();
    if (isAvailable() && !watched_.empty()) watch({});
}

void RawInput::watch(const std::set<Kind>& kinds) {
    MainThread::assertOn();
    const bool anew = watched_.empty() && !kinds.empty();
    watched_ = kinds;
    if (!isAvailable()) return;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    for (Kind kind : kinds) mask.bits |= maskOf(kind);
    const xcb_void_cookie_t selected = xcb_input_xi_select_events(x_->raw(), x_->root(), 1, &mask.head);
    if (anew) begun_ = selected.sequence;
    xcb_flush(x_->raw());
}

std::optional<RawInput::State> RawInput::stateNow() {
    if (!x_) return std::nullopt;
    auto pointer = x_->reply<xcb_query_pointer_reply_t>(xcb_query_pointer(x_->raw(), x_->root()),
                                                        X11::Deadline::after(patience));
    if (!pointer) return std::nullopt;
    return State{double(pointer->root_x), double(pointer->root_y), pointer->mask};
}

void RawInput::restFor(double seconds) {
    MainThread::assertOn();
    if (!notifier_ || x_->broken()) return;
    notifier_->setEnabled(false);
    rest_->start(static_cast<int>(std::ceil(seconds * 1000)));
}

void RawInput::takeEvents() {
    events_.clear();
    while (auto event = x_->pollEvent()) {
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC) continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != opcode_) continue;
        const auto kind = kindOf(generic->event_type);
        if (!kind || !watched_.contains(*kind)) continue;
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
        // Sent before the watch began: what an earlier watch left on its way (sequence numbers
        // compared across their wrap).
        if (begun_ && static_cast<std::int32_t>(raw->full_sequence - *begun_) < 0) continue;
        events_.push_back(Event{*kind, *kind == Kind::motion ? 0u : raw->detail, raw->time});
    }
}

void RawInput::readEvents() {
    if (rest_->isActive()) return;
    for (;;) {
        takeEvents();
        if (x_->broken()) notifier_->setEnabled(false);
        if (events_.empty()) return;
        // Asking may read further events off the socket, which then wait in the queue: the loop
        // takes them too, as no socket activity will announce them again.
        const std::optional<State> state = asksState_ ? stateNow() : std::nullopt;
        // The handler may stop watching, or destroy this object: it reads its own copy of the
        // batch (moved, not copied), which comes back to be filled again.
        auto self = self_.weak();
        auto handler = handler_;
        std::vector<Event> events = std::move(events_);
        if (handler) handler(events, state);
        if (!self.lock()) return;
        events_ = std::move(events);
        // Asked to rest, it hands over what came meanwhile once the rest ends.
        if (rest_->isActive()) return;
    }
}

}  // namespace ulv::Input
