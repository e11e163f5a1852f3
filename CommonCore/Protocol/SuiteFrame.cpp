// Framing payloads and reading command and answer payloads, refusing what breaks the limits.
#include "CommonCore/Protocol/SuiteFrame.h"

#include "CommonCore/Protocol/SuiteValues.h"
#include "CommonCore/Text/Graphemes.h"
#include "Platform/PropertyList/PropertyList.h"

namespace ulv::SuiteFrame {

static_assert(SuiteValues::limits.inputBytes == most, "a payload is read with the frame's own limit");

std::optional<Plist::Data> frame(std::span<const std::uint8_t> payload) {
    if (payload.size() > most) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(payload.size());
    Plist::Data out{static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                    static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<std::size_t> length(std::span<const std::uint8_t> header) {
    if (header.size() != headerLength) return std::nullopt;
    const std::uint32_t n = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                            (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
    if (n > most) return std::nullopt;
    return n;
}

std::optional<Plist::Data> payload(const SuiteCommand& of) {
    return PropertyList::writeBinary(Plist::Dictionary{{"word", Plist(of.word)}, {"values", Plist(of.plist)}});
}

std::optional<Plist::Data> encode(const SuiteCommand& command) {
    auto bytes = payload(command);
    if (!bytes) return std::nullopt;
    return frame(*bytes);
}

std::optional<SuiteCommand> command(std::span<const std::uint8_t> from) {
    if (from.empty()) return std::nullopt;
    auto value = PropertyList::read(from, SuiteValues::limits);
    if (!value || !value->isDictionary()) return std::nullopt;
    const auto* word = value->find("word");
    if (!word || !word->isText() || Graphemes::count(*word->asText()) > longestWord) return std::nullopt;
    const auto* values = value->find("values");
    return SuiteCommand(*word->asText(), values && values->isData() ? *values->asData() : Plist::Data{});
}

Plist::Data payload(const SuiteReply& of) {
    if (!of.plist.empty()) return of.plist;
    return SuiteValues::encode({});
}

std::optional<Plist::Data> encode(const SuiteReply& reply) { return frame(payload(reply)); }

std::optional<SuiteReply> reply(std::span<const std::uint8_t> from) {
    if (from.empty()) return std::nullopt;
    auto value = PropertyList::read(from, SuiteValues::limits);
    if (!value || !value->isDictionary()) return std::nullopt;
    return SuiteReply(Plist::Data(from.begin(), from.end()));
}

}  // namespace ulv::SuiteFrame
