// Taking and giving back one passive button grab in all its lock-key variants, and the two answers
// to a press it froze.
#include "Platform/Input/ButtonGrab.h"

#include "Platform/Input/LockKeys.h"

#include <xcb/xcb.h>

namespace ulv::Input {

namespace {

constexpr std::uint16_t grabMask =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION;

}  // namespace

std::optional<PointerEvent> pointerEvent(const xcb_generic_event_t* event) {
    if (event == nullptr) return std::nullopt;
    switch (event->response_type & 0x7F) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
        const auto type = (event->response_type & 0x7F) == XCB_BUTTON_PRESS ? PointerEvent::Type::press
                                                                           : PointerEvent::Type::release;
        return PointerEvent{type, e->detail, e->state, double(e->root_x), double(e->root_y), e->time, e->event};
    }
    case XCB_MOTION_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        return PointerEvent{PointerEvent::Type::motion, 0, e->state, double(e->root_x), double(e->root_y), e->time,
                            e->event};
    }
    default:
        return std::nullopt;
    }
}

ButtonGrab::ButtonGrab(X11::Connection& x, std::uint8_t button, std::uint16_t modifiers,
                       std::vector<std::uint16_t> variants, X11::Deadline deadline)
    : x_(x), button_(button), modifiers_(modifiers) {
    const auto grabbed = LockKeys::grabEveryVariant(
        x, variants,
        [&](std::uint16_t variant) {
            return xcb_grab_button_checked(x.raw(), 0, x.root(), grabMask, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
                                           XCB_NONE, XCB_NONE, button, static_cast<std::uint16_t>(modifiers | variant));
        },
        [&](std::uint16_t variant) {
            xcb_ungrab_button(x.raw(), button, x.root(), static_cast<std::uint16_t>(modifiers | variant));
        },
        deadline);
    if (!grabbed.whole()) {
        outcome_ = grabbed.answered ? Outcome::taken : Outcome::noAnswer;
        return;
    }
    variants_ = grabbed.variants;
    outcome_ = Outcome::granted;
}

ButtonGrab::~ButtonGrab() {
    if (outcome_ == Outcome::granted) ungrab();
}

void ButtonGrab::ungrab() {
    for (std::uint16_t variant : variants_)
        xcb_ungrab_button(x_.raw(), button_, x_.root(), static_cast<std::uint16_t>(modifiers_ | variant));
    xcb_flush(x_.raw());
}

void ButtonGrab::replay(X11::Connection& x) {
    xcb_allow_events(x.raw(), XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    xcb_flush(x.raw());
}

void ButtonGrab::keep(X11::Connection& x) {
    xcb_allow_events(x.raw(), XCB_ALLOW_ASYNC_POINTER, XCB_CURRENT_TIME);
    xcb_flush(x.raw());
}

}  // namespace ulv::Input
