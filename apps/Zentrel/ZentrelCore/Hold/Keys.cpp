// The keys' words come from the suite's table; the suite's bits and the members are paired by a table of
// their own, so that the two sets of values may part one day without anything else changing.
#include "ZentrelCore/Hold/Keys.h"

#include "CommonCore/Keys/SuiteKeys.h"

namespace ulv::zentrel {

namespace {

struct Pair {
    Keys member;
    int suiteBit;
};

constexpr std::array<Pair, 4> suitePairs{{
    {Keys::control, SuiteKeys::control},
    {Keys::option, SuiteKeys::option},
    {Keys::shift, SuiteKeys::shift},
    {Keys::command, SuiteKeys::command},
}};

}  // namespace

Keys Keys::fromSuiteModifiers(std::int64_t suiteModifiers) {
    Keys keys;
    for (const auto& pair : suitePairs)
        if ((suiteModifiers & pair.suiteBit) != 0) keys = keys | pair.member;
    return keys;
}

int Keys::suiteModifiers() const {
    int bits = 0;
    for (const auto& pair : suitePairs)
        if (contains(pair.member)) bits |= pair.suiteBit;
    return bits;
}

std::string Keys::symbols() const { return SuiteKeys::shown(suiteModifiers()); }

std::string Keys::names() const { return SuiteKeys::names(suiteModifiers(), " + "); }

std::optional<std::string> Keys::voiceOverNote(bool voiceOverOn) const {
    if (!voiceOverOn || !contains(control | option)) return std::nullopt;
    return "VoiceOver uses Control and Option together. If VoiceOver is on, choose keys without that pair.";
}

KeyChange keyChangeOf(Keys before, Keys now, Keys trigger) {
    if (now == trigger) {
        if (before == now) return KeyChange::held;
        if (!now.contains(before)) return KeyChange::arrived;
        return KeyChange::pressed;
    }
    if (!now.contains(trigger)) return KeyChange::notHeld;
    return KeyChange::exceeded;
}

}  // namespace ulv::zentrel
