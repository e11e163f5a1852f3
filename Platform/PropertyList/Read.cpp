// Reading a property list in whichever format its bytes are written.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/Readers.h"


namespace ulv::PropertyList {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Format detect(std::string_view s) {
    if (startsWith(s, "bplist00")) return Format::binary;
    if (startsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\r')) s.remove_prefix(1);
    if (startsWith(s, "<?xml") || startsWith(s, "<plist") || startsWith(s, "<!DOCTYPE")) return Format::xml;
    return Format::openStep;
}

}  // namespace

std::optional<Plist> read(std::span<const std::uint8_t> bytes, const Limits& limits, Format* format) {
    if (bytes.size() > limits.inputBytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Format found = detect(text);
    ValueBudget budget(limits.valueBytes);
    // The value itself, whatever it holds.
    if (!budget.items(1)) return std::nullopt;
    std::optional<Plist> value;
    switch (found) {
        case Format::binary: value = readBinary(bytes, budget); break;
        case Format::xml: value = readXml(bytes, budget); break;
        case Format::openStep: value = readOpenStep(text, budget); break;
    }
    if (value && format) *format = found;
    return value;
}

std::optional<Plist> read(std::string_view bytes, const Limits& limits, Format* format) {
    return read(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits, format);
}

std::optional<Plist> read(std::span<const std::uint8_t> bytes, Format* format) { return read(bytes, standardLimits, format); }

std::optional<Plist> read(std::string_view bytes, Format* format) { return read(bytes, standardLimits, format); }

}  // namespace ulv::PropertyList
