// Where an app stands in its life, as the hub window marks it behind the app's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::marrowick {

enum class Stage { alpha, inDevelopment, comingSoon };

std::string_view rawValue(Stage stage);
// Matches the three texts exactly, case and blanks included.
std::optional<Stage> stageFromRaw(std::string_view raw);
// " (" + the raw value + ")".
std::string marker(Stage stage);

}  // namespace ulv::marrowick
