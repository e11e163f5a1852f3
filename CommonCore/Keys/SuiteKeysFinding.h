// Where the shortcuts of two apps meet: overlaps and clashes, the sentences that tell each side, and
// the one warning shown for a shortcut being set.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Keys/SystemShortcut.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv::SuiteKeys {

// Ordered: an overlap (one app's keys trigger the other's action when the user pauses) is less bad
// than a clash (both actions run at once, or only one app can have the shortcut).
enum class Severity { overlap = 0, clash = 1 };

int rawValue(Severity severity);
std::optional<Severity> severityFromRaw(std::int64_t raw);

// One meeting of two entries of different apps.
struct Finding {
    Severity severity = Severity::overlap;  // the greater of the two sides'
    Entry first;                            // the one that came first in the list searched
    Entry second;
    std::string firstWarning;   // about `first` against `second`
    std::string secondWarning;  // about `second` against `first`

    // The sentence about `entry` (matched by app and id) when it is one of the two.
    std::optional<std::string> warning(const Entry& entry) const;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// The severity and the sentence about `entry` when it meets `against`; none when they do not meet.
// Whenever one side meets the other, the other meets it with the same severity.
std::optional<std::pair<Severity, std::string>> warningAbout(const Entry& entry, const Entry& against);

// Every meeting of two entries that are on, of different apps, in the order of their pairs. When
// `counting` is given, only the apps it names take part.
std::vector<Finding> findings(const std::vector<Entry>& in,
                              const std::optional<std::set<std::string>>& counting = std::nullopt);

// Every warning for the entry being set, in one text: meetings with the other apps' entries, a
// system shortcut on the same keys, and the caution of the keys themselves; clashes first.
std::optional<std::string> warning(const Entry& setting, const std::vector<Entry>& against,
                                   const std::vector<SystemShortcut>& system,
                                   const std::optional<std::set<std::string>>& counting = std::nullopt);

}  // namespace ulv::SuiteKeys

template <>
struct std::hash<ulv::SuiteKeys::Finding> {
    std::size_t operator()(const ulv::SuiteKeys::Finding& finding) const noexcept;
};
