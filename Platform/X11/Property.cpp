// Property values read in place from the reply.
#include "Platform/X11/Property.h"

#include <algorithm>

namespace ulv::X11 {

std::span<const std::uint32_t> cardinals(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->format != 32) return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    const int n = xcb_get_property_value_length(r) / 4;
    return {v, static_cast<std::size_t>(std::max(n, 0))};
}

std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* r) {
    auto v = cardinals(r);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<std::string_view> bytes(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->format != 8 || r->type == XCB_NONE) return std::nullopt;
    const auto* v = static_cast<const char*>(xcb_get_property_value(r));
    return std::string_view(v, static_cast<std::size_t>(std::max(xcb_get_property_value_length(r), 0)));
}

}  // namespace ulv::X11
