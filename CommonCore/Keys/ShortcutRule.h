// Whether a key combination may serve as a shortcut at all, and whether it earns a caution.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"

#include <optional>
#include <string>

namespace ulv::ShortcutRule {

// Why the combination cannot be a shortcut; none when it can.
std::optional<std::string> refusal(const SuiteKeys::Keys& keys);

bool isUsable(const SuiteKeys::Keys& keys);

// For a usable combination that takes a key away from every other app: the sentence that says so.
std::optional<std::string> caution(const SuiteKeys::Keys& keys);

}  // namespace ulv::ShortcutRule
