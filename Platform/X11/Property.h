// Reading the value of a property reply.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::X11 {

// A format-32 value as it stands in the reply (empty for any other format or no reply); valid
// while the reply lives.
std::span<const std::uint32_t> cardinalsIn(const xcb_get_property_reply_t* reply);
// The same, copied.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply);
std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* reply);
// A format-8 value as it stands in the reply; none for another format or a missing property.
std::optional<std::string_view> bytesIn(const xcb_get_property_reply_t* reply);
std::optional<std::string> bytes(const xcb_get_property_reply_t* reply);

}  // namespace ulv::X11
