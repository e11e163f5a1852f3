// One shortcut of one app as the apps publish it to each other, its dictionary form and the reader
// of an app's published status.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"
#include "Platform/PropertyList/Plist.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::SuiteKeys {

struct Entry {
    std::string app;  // bundle identifier of the app that has the shortcut
    std::string id;   // the shortcut's identifier within its app, never empty
    Kind kind = Kind::shortcut;
    int modifiers = 0;
    std::optional<std::int64_t> keyCode;  // for a shortcut; none for held keys and clicks
    std::optional<std::string> label;
    std::string what;  // what the shortcut does, in a few words, as the user reads it
    bool changeable = true;
    bool on = true;  // overlaps, clashes and warnings ignore entries that are off
    std::optional<std::string> appWarning;
    // The user may set it either as held keys or as a key with modifiers; as a key, its modifiers
    // stay held after the key.
    bool either = false;

    // Keeps the low four bits of `modifiers`; `either` starts false and is set by the maker.
    Entry(std::string app, std::string id, Kind kind, std::int64_t modifiers,
          std::optional<std::int64_t> keyCode, std::optional<std::string> label, std::string what,
          bool changeable, bool on, std::optional<std::string> appWarning = std::nullopt);

    // The keys of the dictionary form. There is none for `app`: an entry belongs to the app whose
    // status record holds it.
    struct Field {
        static constexpr std::string_view id = "id";
        static constexpr std::string_view kind = "kind";
        static constexpr std::string_view modifiers = "modifiers";
        static constexpr std::string_view keyCode = "keyCode";
        static constexpr std::string_view label = "label";
        static constexpr std::string_view what = "what";
        static constexpr std::string_view changeable = "changeable";
        static constexpr std::string_view on = "on";
        static constexpr std::string_view appWarning = "appWarning";
        static constexpr std::string_view either = "either";
    };

    Keys keys() const;
    // Replaces the modifiers, key code and label.
    void setKeys(const Keys& keys);
    std::string display() const;

    // The dictionary form; optional fields appear only when set, "either" only when true.
    Plist::Dictionary plist() const;
    // Reads the dictionary form; none when the id, kind or modifiers, or a shortcut's key code, do
    // not read. Held keys and clicks never carry a key code or label, whatever the dictionary says.
    static std::optional<Entry> fromPlist(const Plist::Dictionary& plist, std::string_view app);

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The shortcuts an app published in its status record: the entries that read, in order; the empty
// list for an app that takes commands but published no "statusKeys"; none when the record tells
// nothing of its shortcuts.
std::optional<std::vector<Entry>> said(std::string_view app, const Plist::Dictionary& values);

}  // namespace ulv::SuiteKeys

template <>
struct std::hash<ulv::SuiteKeys::Entry> {
    std::size_t operator()(const ulv::SuiteKeys::Entry& entry) const noexcept;
};
