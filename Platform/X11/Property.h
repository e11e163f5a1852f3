// Reading the value of a property reply in place: what these return is valid while the reply lives.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ulv::X11 {

// A format-32 value; empty for any other format or no reply.
std::span<const std::uint32_t> cardinals(const xcb_get_property_reply_t* reply);
std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply);
// A format-8 value; none for another format or a missing property.
std::optional<std::string_view> bytes(const xcb_get_property_reply_t* reply);

}  // namespace ulv::X11
