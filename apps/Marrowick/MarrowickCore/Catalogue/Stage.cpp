// Stage words.
#include "MarrowickCore/Catalogue/Stage.h"

#include <array>

namespace ulv::marrowick {

namespace {
constexpr std::array<std::pair<Stage, std::string_view>, 3> words{{
    {Stage::alpha, "alpha"},
    {Stage::inDevelopment, "in development"},
    {Stage::comingSoon, "coming soon"},
}};
}  // namespace

std::string_view rawValue(Stage stage) {
    for (const auto& [each, word] : words)
        if (each == stage) return word;
    return {};
}

std::optional<Stage> stageFromRaw(std::string_view raw) {
    for (const auto& [each, word] : words)
        if (word == raw) return each;
    return std::nullopt;
}

std::string marker(Stage stage) { return " (" + std::string(rawValue(stage)) + ")"; }

}  // namespace ulv::marrowick
