// The launch box's set of modifier keys and how the keys held now stand to a set the box waits for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::zentrel {

// A set of the four modifier keys, one bit each. Lists built from a set always follow the order of
// `members`, whatever order the keys were pressed in.
class Keys {
public:
    static const Keys control;
    static const Keys option;
    static const Keys shift;
    static const Keys command;
    // The members in their fixed order.
    static const std::array<Keys, 4> members;

    constexpr Keys() = default;
    constexpr explicit Keys(std::int64_t rawValue) : raw_(rawValue) {}
    // The members whose suite modifier bit is set; bits outside the four are dropped.
    static Keys fromSuiteModifiers(std::int64_t suiteModifiers);

    constexpr std::int64_t rawValue() const { return raw_; }
    constexpr bool isEmpty() const { return raw_ == 0; }
    constexpr bool contains(Keys other) const { return (raw_ & other.raw_) == other.raw_; }
    constexpr Keys operator|(Keys other) const { return Keys(raw_ | other.raw_); }
    constexpr Keys operator&(Keys other) const { return Keys(raw_ & other.raw_); }

    // The union of the suite modifier bits of the members held.
    int suiteModifiers() const;
    // The members as the desktop writes them ("Super+Ctrl"); empty for the empty set.
    std::string symbols() const;
    // The members' names joined with " + ".
    std::string names() const;
    // Said when VoiceOver is on and the set holds Control and Option together.
    std::optional<std::string> voiceOverNote(bool voiceOverOn) const;

    friend constexpr bool operator==(Keys, Keys) = default;

private:
    std::int64_t raw_ = 0;
};

inline constexpr Keys Keys::control{1};
inline constexpr Keys Keys::option{2};
inline constexpr Keys Keys::shift{4};
inline constexpr Keys Keys::command{8};
inline constexpr std::array<Keys, 4> Keys::members{Keys::control, Keys::option, Keys::shift, Keys::command};

// How the keys held now relate to the set a box waits for.
enum class KeyChange {
    pressed,   // the set was reached by pressing keys
    arrived,   // the set was reached by letting go of another key
    held,      // the set was held before and still is
    exceeded,  // every key of the set and at least one more
    notHeld,   // a key of the set is missing
};

// How `now` stands to `trigger`, `before` being the keys of the event before.
KeyChange keyChangeOf(Keys before, Keys now, Keys trigger);

}  // namespace ulv::zentrel

template <>
struct std::hash<ulv::zentrel::Keys> {
    std::size_t operator()(ulv::zentrel::Keys keys) const noexcept { return std::hash<std::int64_t>{}(keys.rawValue()); }
};
