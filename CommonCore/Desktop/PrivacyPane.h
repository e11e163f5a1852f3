// The name of the Accessibility pane of the system's privacy settings, as the system shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::PrivacyPane {

enum class Pane { accessibility };

inline constexpr std::string_view usual = "Accessibility";
// The system bundle that would carry the pane's localized name, and the key of that name.
inline constexpr std::string_view bundle = "/System/Library/ExtensionKit/Extensions/SecurityPrivacyExtension.appex";
inline constexpr std::string_view key = "ACCESSIBILITY";

// The localized text when it is a real one (not empty, not the key itself), else `usual`.
std::string nameFrom(const std::optional<std::string>& localized);

// Computed once per program and then reused; safe to read from any thread.
const std::string& name();

}  // namespace ulv::PrivacyPane
