// Building window-list records from the stacking order and each window's facts.
#include "Platform/Desktop/WindowServer.h"

#include "Platform/Desktop/WindowReader.h"

namespace ulv::WindowServer {

namespace {

std::optional<Plist::Array> records(X11::Connection& x, const std::vector<xcb_window_t>& windows,
                                    std::optional<std::uint32_t> desktop, std::uint32_t options,
                                    X11::Deadline deadline) {
    Plist::Array out;
    out.reserve(windows.size());
    for (auto& f : WindowReader::facts(x, windows, deadline)) {
        if (!f) continue;
        if ((options & excludeDesktopElements) && WindowRules::isDesktopElement(f->types)) continue;
        if ((options & optionOnScreenOnly) && !WindowRules::isOnScreen(f->viewable, f->states.hidden, f->desktop, desktop))
            continue;
        out.push_back(WindowRules::record(std::move(*f), desktop));
    }
    return out;
}

}  // namespace

std::optional<Plist::Array> copyWindowInfo(std::uint32_t options) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto listed = WindowReader::listed(*x, deadline);
    if (!listed) return std::nullopt;
    return records(*x, listed->windows, listed->currentDesktop, options, deadline);
}

std::optional<Plist::Array> descriptionsOf(const std::vector<std::uint32_t>& windows) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    auto desktop = WindowReader::currentDesktop(*x, deadline);
    return records(*x, std::vector<xcb_window_t>(windows.begin(), windows.end()), desktop, optionAll, deadline);
}

}  // namespace ulv::WindowServer
