// The bytes on the suite link: a 4-byte big-endian length and its payload, and the command and answer payloads.
#pragma once

#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/Protocol/SuiteReply.h"

#include <cstdint>
#include <optional>
#include <span>

namespace ulv::SuiteFrame {

// The largest payload one frame carries, inclusive.
inline constexpr std::size_t most = 65536;
inline constexpr std::size_t headerLength = 4;
// The longest command word read, in characters as the user sees them.
inline constexpr std::size_t longestWord = 64;

// None when the payload is longer than `most`.
std::optional<Plist::Data> frame(std::span<const std::uint8_t> payload);
// The payload length a header announces; none unless exactly 4 bytes announcing at most `most`.
std::optional<std::size_t> length(std::span<const std::uint8_t> header);

// {"word": text, "values": data} as a binary property list.
std::optional<Plist::Data> payload(const SuiteCommand& of);
std::optional<Plist::Data> encode(const SuiteCommand& command);
std::optional<SuiteCommand> command(std::span<const std::uint8_t> from);

// The reply's bytes, or the binary property list of an empty dictionary for a reply without values.
Plist::Data payload(const SuiteReply& of);
std::optional<Plist::Data> encode(const SuiteReply& reply);
// The very payload bytes, when they hold a dictionary.
std::optional<SuiteReply> reply(std::span<const std::uint8_t> from);

}  // namespace ulv::SuiteFrame
