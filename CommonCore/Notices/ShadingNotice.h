// Notices of the shading app's rolled-up windows, requests to roll a window up, and what it took.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::ShadingNotice {

inline constexpr std::int64_t version = 1;

// The accessibility identifier of every strip's roll-down button, by which other apps press it.
inline constexpr std::string_view expandButtonIdentifier = "fennic.strip.expand";

// One rolled-up window and the strip that stands in its place.
struct Shaded {
    std::uint32_t window = 0;  // the window server's number of the rolled-up window
    std::uint32_t strip = 0;   // the window number of its strip panel

    friend bool operator==(const Shaded&, const Shaded&) = default;
};

// What the shading app took: a shortcut key, a window being parked, a click on press or release.
// Its text carries no version header.
class Took {
public:
    enum class Kind { key, parking, press, release };

    static Took key(std::int64_t keyCode) { return Took(Kind::key, keyCode, 0); }
    static Took parking(std::uint32_t window) { return Took(Kind::parking, 0, window); }
    static Took press() { return Took(Kind::press, 0, 0); }
    static Took release() { return Took(Kind::release, 0, 0); }

    // The took a text spells ("key:12", "parking:33", "press", "release"); none for any other
    // text, an absent one included.
    static std::optional<Took> fromText(std::optional<std::string_view> text);

    Kind kind() const { return kind_; }
    std::int64_t keyCode() const { return keyCode_; }   // 0 unless a key
    std::uint32_t window() const { return window_; }    // 0 unless a parking

    std::string text() const;

    friend bool operator==(const Took&, const Took&) = default;

private:
    Took(Kind kind, std::int64_t keyCode, std::uint32_t window) : kind_(kind), keyCode_(keyCode), window_(window) {}

    Kind kind_;
    std::int64_t keyCode_;
    std::uint32_t window_;
};

// Notification names, made from the shading app's identifier in the suite's flavor. A test build
// uses the ".test" names instead.
const std::string& name();    // the shading app's rolled-up windows
const std::string& ask();     // asks the shading app to post its list again
const std::string& shade();   // asks the shading app to roll a window up
const std::string& took();    // what the shading app took
const std::string& testName();
const std::string& testAsk();
const std::string& testShade();
const std::string& testTook();

// "v1;", "asks;" when shade requests are taken, and the windows, e.g. "v1;asks;5:6,7:8".
std::string text(const std::vector<Shaded>& shaded, bool takesRequests);

// Whether a notice text is of version 1 and says that shade requests are taken.
bool takesRequests(std::optional<std::string_view> text);

// The rolled-up windows a notice text lists; none when it is not a version-1 notice text.
// Damaged items are dropped.
std::optional<std::vector<Shaded>> read(std::optional<std::string_view> text);

// "v1;" and the window number.
std::string shadeText(std::uint32_t window);

// The window a shade request names; none for anything but a version-1 text and a number other
// than 0.
std::optional<std::uint32_t> readShade(std::optional<std::string_view> text);

} // namespace ulv::ShadingNotice

template <>
struct std::hash<ulv::ShadingNotice::Shaded> {
    std::size_t operator()(const ulv::ShadingNotice::Shaded& shaded) const noexcept {
        return std::hash<std::uint64_t>{}(std::uint64_t{shaded.window} << 32 | shaded.strip);
    }
};
