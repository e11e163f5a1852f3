// The rules from a window's X facts to its window-list record.
#include "Platform/Desktop/WindowFacts.h"

#include "Platform/PropertyList/TextCoding.h"

#include <algorithm>

namespace ulv::WindowRules {

namespace {

std::optional<std::int64_t> layerOfType(WindowType type) {
    switch (type) {
    case WindowType::desktop: return WindowLevels::desktop;
    case WindowType::dock: return WindowLevels::dock;
    case WindowType::notification: return WindowLevels::status;
    case WindowType::menu:
    case WindowType::dropdownMenu:
    case WindowType::popupMenu:
    case WindowType::tooltip:
    case WindowType::combo:
    case WindowType::dnd: return WindowLevels::popUpMenu;
    case WindowType::normal:
    case WindowType::dialog:
    case WindowType::utility:
    case WindowType::toolbar:
    case WindowType::splash: return WindowLevels::normal;
    }
    return std::nullopt;
}

// The length of the well-formed UTF-8 sequence at i, or 0 when it is not one.
std::size_t sequenceAt(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (b0 < 0x80) { cp = b0; return 1; }
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::int64_t layer(const std::vector<WindowType>& types, WindowStates states, bool overrideRedirect) {
    if (overrideRedirect) return WindowLevels::popUpMenu;
    std::int64_t level = WindowLevels::normal;
    for (WindowType t : types) {
        if (auto l = layerOfType(t)) {
            level = *l;
            break;
        }
    }
    if (states.above && level == WindowLevels::normal) level = WindowLevels::floating;
    return level;
}

ScreenRect frame(const ScreenRect& client, FrameExtents e) {
    return ScreenRect{client.x - e.left, client.y - e.top, client.width + e.left + e.right,
                      client.height + e.top + e.bottom};
}

double alpha(std::optional<std::uint32_t> opacity) {
    if (!opacity) return 1.0;
    return static_cast<double>(*opacity) / static_cast<double>(0xFFFFFFFFu);
}

bool isOnScreen(bool viewable, bool hidden, std::optional<std::uint32_t> desktop,
                std::optional<std::uint32_t> currentDesktop) {
    if (!viewable || hidden) return false;
    // Without desktops on either side, mapping alone decides.
    if (!desktop || !currentDesktop || *desktop == allDesktops) return true;
    return *desktop == *currentDesktop;
}

std::vector<std::uint32_t> clientsFrontToBack(std::optional<std::span<const std::uint32_t>> stacking,
                                              std::span<const std::uint32_t> mapped) {
    const std::span<const std::uint32_t> order = stacking ? *stacking : mapped;
    return std::vector<std::uint32_t>(order.rbegin(), order.rend());
}

bool isDesktopElement(const std::vector<WindowType>& types) {
    return std::find(types.begin(), types.end(), WindowType::desktop) != types.end();
}

Plist record(WindowFacts f, std::optional<std::uint32_t> currentDesktop) {
    const ScreenRect outer = f.overrideRedirect ? f.client : frame(f.client, f.extents);
    Plist::Dictionary d;
    d["kCGWindowNumber"] = Plist(PlistInteger(static_cast<std::int64_t>(f.number)));
    if (f.pid) d["kCGWindowOwnerPID"] = Plist(PlistInteger(static_cast<std::int64_t>(*f.pid)));
    d["kCGWindowLayer"] = Plist(PlistInteger(layer(f.types, f.states, f.overrideRedirect)));
    d["kCGWindowBounds"] = Plist::dictionary({{"X", Plist(outer.x)},
                                              {"Y", Plist(outer.y)},
                                              {"Width", Plist(outer.width)},
                                              {"Height", Plist(outer.height)}});
    d["kCGWindowAlpha"] = Plist(alpha(f.opacity));
    d["kCGWindowIsOnscreen"] = Plist(isOnScreen(f.viewable, f.states.hidden, f.desktop, currentDesktop));
    d["kCGWindowOwnerName"] = Plist(std::move(f.ownerName));
    if (f.name) d["kCGWindowName"] = Plist(std::move(*f.name));
    return Plist(std::move(d));
}

std::string titleText(std::string_view bytes, bool utf8) {
    std::string out;
    out.reserve(bytes.size());
    // Some clients end the property with a terminating zero; it is no part of the title.
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    for (std::size_t i = 0; i < end;) {
        if (!utf8) {
            PropertyList::TextCoding::appendUtf8(out, static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t n = sequenceAt(bytes, i, cp);
        if (n == 0 || i + n > end) {
            PropertyList::TextCoding::appendUtf8(out, 0xFFFD);
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace ulv::WindowRules
