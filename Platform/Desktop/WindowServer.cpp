// Building window-list records from the stacking order and each window's facts.
#include "Platform/Desktop/WindowServer.h"

#include "Platform/Desktop/WindowReader.h"

#include <algorithm>
#include <cmath>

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

std::optional<std::uint32_t> windowAt(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    auto connection = X11::Connection::shared();
    if (!connection) return std::nullopt;
    const auto deadline = X11::Deadline::after(X11::defaultTimeout());
    const auto coordinate = [](double v) { return static_cast<std::int32_t>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
    auto w = WindowReader::windowAt(*connection, coordinate(x), coordinate(y), deadline);
    if (!w) return std::nullopt;
    return *w;
}

bool managerRuns() {
    auto connection = X11::Connection::shared();
    return connection && WindowReader::managerRuns(*connection, X11::Deadline::after(X11::defaultTimeout()));
}

std::optional<double> frameTop(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    auto facts = WindowReader::facts(*x, {window}, X11::Deadline::after(X11::defaultTimeout()));
    if (facts.empty() || !facts.front()) return std::nullopt;
    return static_cast<double>(facts.front()->extents.top);
}

}  // namespace ulv::WindowServer
