// Strip texts; the app's name is looked for in the title without regard to letter case.
#include "ShadingCore/Strip/StripTitle.h"

#include "CommonCore/Text/UpperCase.h"

namespace ulv::StripTitle {

namespace {

// Both texts are compared fully upper-cased, so that "ß" meets "SS" as a reader expects; a text
// that is not valid UTF-8 is compared as the bytes it is.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    const auto upperText = upperCased(text);
    const auto upperPart = upperCased(part);
    if (upperText && upperPart) return upperText->find(*upperPart) != std::string::npos;
    return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string text(std::string_view windowTitle, std::string_view appName) {
    if (windowTitle.empty()) return std::string(appName);
    if (appName.empty() || containsIgnoringCase(windowTitle, appName)) return std::string(windowTitle);
    std::string out(windowTitle);
    out += separator;
    out += appName;
    return out;
}

}  // namespace ulv::StripTitle
