// Carrying out a "set-keys" command: finding the shortcut, building the changed entry, handing it to the app.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::SuiteKeys {

// The longest key label taken from a request, in characters as the user sees them.
inline constexpr std::size_t longestLabel = 12;

// None when the app took the change; else why it was refused. `set` is called at most once, before
// this returns, and gives the app's own refusal or none.
std::optional<std::string> set(const Plist::Dictionary& from, const std::vector<Entry>& keys,
                               const std::function<std::optional<std::string>(const Entry&)>& set);

}  // namespace ulv::SuiteKeys
