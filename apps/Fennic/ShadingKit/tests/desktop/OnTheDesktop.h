// What the desktop tests of strips and the shader share: reading back through the suite's own layer
// where a window stands, what the screen shows over it and of its title bar, and its states and role.
#pragma once

#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Capture/Capture.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "ShadingKit/Tint/TitleBarColour.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv::desktop {

// Every test of the program has the application object: strips are windows of this process, and the
// shader's timers and the hand-overs of its windows run on its loop.
[[maybe_unused]] inline const bool application = test::applicationForEveryTest();

inline std::optional<Rect> listedFrame(std::uint32_t number) {
    auto w = WindowList::window(number);
    if (!w) return std::nullopt;
    return w->bounds;
}

// What is on screen over the window's frame, as a person would see it.
inline Capture::Image onScreen(std::uint32_t window, Capture::Area area) {
    auto x = X11::Connection::shared();
    auto frame = WindowReader::frameOf(*x, window, X11::Deadline::after(1));
    auto picture = Capture::ofWindow(frame.value_or(window), area, X11::Deadline::after(2));
    EXPECT_TRUE(std::holds_alternative<Capture::Picture>(picture));
    if (!std::holds_alternative<Capture::Picture>(picture)) return {};
    return std::get<Capture::Picture>(picture).image;
}

// The most common pixel value of an image.
inline std::array<int, 3> commonest(const Capture::Image& image) {
    std::map<std::array<int, 3>, int> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            ++counts[{p[0], p[1], p[2]}];
        }
    std::array<int, 3> best{};
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) most = n, best = rgb;
    return best;
}

inline bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
}

inline std::string show(std::array<int, 3> c) {
    return "rgb(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The colour of a picture's title band, reduced as a strip's tint is.
inline std::optional<std::array<int, 3>> bandOf(const std::variant<Capture::Picture, std::string>& picture) {
    const auto* p = std::get_if<Capture::Picture>(&picture);
    if (!p) return std::nullopt;
    const auto colour = TitleBarColour::colour(p->image, p->image.height);
    if (!colour) return std::nullopt;
    return std::array<int, 3>{colour->red(), colour->green(), colour->blue()};
}

// The window's title bar as a person sees it on the screen, once the window is the active one: the
// window manager draws the bar anew when it activates the window, and a compositing one (xfwm4)
// puts what it drew on the screen only some time later, showing what lay there before until then.
// So the bar is read off the screen once the screen shows what the window manager last drew in the
// window's frame.
inline std::optional<std::array<int, 3>> barOnScreen(std::uint32_t window) {
    if (!test::XTools::activate(window) || !test::runUntil([&] { return test::XTools::activeWindow() == window; }))
        return std::nullopt;
    auto x = X11::Connection::shared();
    std::optional<std::array<int, 3>> shown;
    const bool caughtUp = test::runUntil([&] {
        auto facts = WindowReader::facts(*x, {window}, X11::Deadline::after(1));
        auto frame = WindowReader::frameOf(*x, window, X11::Deadline::after(1));
        if (facts.empty() || !facts.front() || !frame || *frame == window) return false;
        const auto& f = *facts.front();
        const int width = static_cast<int>(f.client.width + f.extents.left + f.extents.right);
        const int top = static_cast<int>(f.extents.top);
        shown = bandOf(Capture::ofWindow(x->root(),
                                         Capture::Area{static_cast<int>(f.client.x - f.extents.left),
                                                       static_cast<int>(f.client.y - f.extents.top), width, top},
                                         X11::Deadline::after(2)));
        const auto drawn = bandOf(Capture::ofWindow(*frame, Capture::Area{0, 0, width, top}, X11::Deadline::after(2)));
        return shown && drawn && near(*shown, *drawn);
    });
    return caughtUp ? shown : std::nullopt;
}

inline std::vector<xcb_atom_t> statesOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto r = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 0, 32),
        X11::Deadline::after(1));
    auto v = X11::cardinals(r.get());
    return {v.begin(), v.end()};
}

// Whether the window manager has let the window go after it was hidden: it says so in WM_STATE,
// which it removes or sets to withdrawn (0). Until then a window shown again may be taken for the one
// it is letting go, and never come back on screen.
inline bool withdrawn(std::uint32_t window) {
    auto x = X11::Connection::shared();
    const xcb_atom_t state = x->atom(X11::Atom::WM_STATE);
    auto r = x->reply<xcb_get_property_reply_t>(xcb_get_property(x->raw(), 0, window, state, state, 0, 2),
                                                X11::Deadline::after(1));
    const auto v = X11::cardinals(r.get());
    return r && (r->type == XCB_NONE || (!v.empty() && v.front() == 0));
}

inline std::string roleOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto r = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::WM_WINDOW_ROLE), XCB_ATOM_STRING, 0, 64),
                                                X11::Deadline::after(1));
    auto b = X11::bytes(r.get());
    return b ? std::string(*b) : std::string();
}

}  // namespace ulv::desktop
