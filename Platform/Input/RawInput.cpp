// Selecting the input extension's raw events on the root window and reading them in batches, with
// one question for the pointer and modifiers after each batch rather than one per event (or none),
// and resting between batches when the reader asks. A move's deltas are read from the device's own
// axes, its scroll axes left out (smooth scrolling comes as raw moves too).
#include "Platform/Input/RawInput.h"

#include "Platform/MainLoop/MainThread.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <tuple>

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

double fromFixed(const xcb_input_fp3232_t& v) { return double(v.integral) + double(v.frac) / 4294967296.0; }

}  // namespace

std::pair<double, double> RawInput::deltas(const std::uint32_t* mask, int maskWords, const double* values, int valueCount,
                                           const std::set<int>& scrollAxes) {
    double d[2] = {0, 0};
    int value = 0;
    for (int axis = 0; axis < 32 * maskWords && value < valueCount; ++axis) {
        if (!(mask[axis / 32] & (1u << (axis % 32)))) continue;
        if (axis < 2 && !scrollAxes.contains(axis)) d[axis] = values[value];
        ++value;
        if (axis >= 1) break;
    }
    return {d[0], d[1]};
}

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
    struct Mask {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    };
    Mask masks[2] = {{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0}, {{XCB_INPUT_DEVICE_ALL, 1}, 0}};
    for (Kind kind : kinds) masks[0].bits |= maskOf(kind);
    // Devices coming and going, which only a selection for all devices hears: the scroll axes known
    // of a device number may then be another's.
    if (kinds.contains(Kind::motion)) masks[1].bits = XCB_INPUT_XI_EVENT_MASK_HIERARCHY;
    const xcb_void_cookie_t selected = xcb_input_xi_select_events(x_->raw(), x_->root(), 2, &masks[0].head);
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

const std::set<int>& RawInput::scrollAxesOf(std::uint16_t device) {
    const auto known = scrollAxes_.find(device);
    if (known != scrollAxes_.end()) return known->second;
    std::set<int>& axes = scrollAxes_[device];
    auto reply = x_->reply<xcb_input_xi_query_device_reply_t>(xcb_input_xi_query_device(x_->raw(), device),
                                                              X11::Deadline::after(patience));
    if (!reply) return axes;
    for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem; xcb_input_xi_device_info_next(&info))
        for (auto c = xcb_input_xi_device_info_classes_iterator(info.data); c.rem; xcb_input_device_class_next(&c))
            if (c.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL)
                axes.insert(int(reinterpret_cast<const xcb_input_scroll_class_t*>(c.data)->number));
    return axes;
}

void RawInput::takeEvents(bool queuedOnly) {
    while (auto event = queuedOnly ? x_->pollQueuedEvent() : x_->pollEvent()) {
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC) continue;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != opcode_) continue;
        if (generic->event_type == XCB_INPUT_HIERARCHY) {
            scrollAxes_.clear();
            continue;
        }
        const auto kind = kindOf(generic->event_type);
        if (!kind || !watched_.contains(*kind)) continue;
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
        // Sent before the watch began: what an earlier watch left on its way (sequence numbers
        // compared across their wrap).
        if (begun_ && static_cast<std::int32_t>(raw->full_sequence - *begun_) < 0) continue;
        Event e{*kind, *kind == Kind::motion ? 0u : raw->detail, raw->time};
        if (*kind == Kind::motion) {
            // A raw move has the shape of a raw press, as the protocol gives them.
            auto* motion = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
            const int count = xcb_input_raw_button_press_axisvalues_length(motion);
            const xcb_input_fp3232_t* fixed = xcb_input_raw_button_press_axisvalues(motion);
            double values[2] = {0, 0};
            for (int i = 0; i < std::min(count, 2); ++i) values[i] = fromFixed(fixed[i]);
            std::tie(e.dx, e.dy) = deltas(xcb_input_raw_button_press_valuator_mask(motion), motion->valuators_len, values,
                                          std::min(count, 2), scrollAxesOf(motion->sourceid));
        }
        events_.push_back(e);
    }
}

void RawInput::readEvents() {
    if (rest_->isActive()) return;
    for (;;) {
        events_.clear();
        takeEvents(false);
        if (x_->broken()) notifier_->setEnabled(false);
        if (events_.empty()) return;
        // What the server sent before it answered happened before the state it gives: those
        // events belong to this batch. Asking may also read later ones off the socket, which then
        // wait in the queue: the loop takes them next, as no socket activity will announce them again.
        const std::optional<State> state = asksState_ ? stateNow() : std::nullopt;
        if (state) takeEvents(true);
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
