// Asking the server through the shared connection: the compositing selection's owner, and the bell.
#include "Platform/Ui/Screen.h"

#include "Platform/X11/Connection.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ulv::UiScreen {

namespace {

// The screen the shared connection's root belongs to: compositing managers own
// _NET_WM_CM_S<screen>, so its name depends on the screen and stands outside the atom table.
int screenNumber() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    std::string text(display);
    auto dot = text.rfind('.');
    auto colon = text.rfind(':');
    if (dot == std::string::npos || colon == std::string::npos || dot < colon) return 0;
    try {
        return std::max(0, std::stoi(text.substr(dot + 1)));
    } catch (...) {
        return 0;
    }
}

}  // namespace

bool compositorRuns() {
    auto x = X11::Connection::shared();
    if (!x) return false;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto atom = x->intern("_NET_WM_CM_S" + std::to_string(screenNumber()), deadline);
    if (!atom || *atom == XCB_ATOM_NONE) return false;
    auto owner = x->reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(x->raw(), *atom), deadline);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void bell(double volume) {
    auto x = X11::Connection::shared();
    if (!x) return;
    // The bell's percent is relative to the base volume: -50 rings at half of it.
    const double share = std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0);
    const auto percent = static_cast<std::int8_t>(std::lround((share - 1.0) * 100.0));
    xcb_bell(x->raw(), percent);
    xcb_flush(x->raw());
}

}  // namespace ulv::UiScreen
