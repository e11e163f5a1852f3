// Names are compared as the matcher folds them, so the name filled in is one the user would type.
#include "ZentrelCore/Launcher/LauncherField.h"

#include "CommonCore/Text/UnicodeText.h"

#include <algorithm>

namespace ulv::zentrel::LauncherField {

std::optional<AppEntry> filledIn(std::optional<std::string_view> frontName, std::optional<std::string_view> frontPath,
                                 const std::vector<AppEntry>& apps) {
    if (frontPath) {
        auto at = std::find_if(apps.begin(), apps.end(), [&](const AppEntry& e) { return e.url == *frontPath; });
        if (at != apps.end()) return *at;
    }
    if (!frontName || frontName->empty()) return std::nullopt;
    const std::string wanted = UnicodeText::folded(*frontName, true);
    auto at = std::find_if(apps.begin(), apps.end(),
                           [&](const AppEntry& e) { return UnicodeText::folded(e.name, true) == wanted; });
    if (at != apps.end()) return *at;
    return std::nullopt;
}

bool clickSelectsAll(std::string_view text, std::optional<std::string_view> filledIn, bool dragged) {
    return filledIn && !filledIn->empty() && !dragged && text == *filledIn;
}

OnReturn onReturn(std::string_view text, bool hasChoice, bool movesWhenEmpty) {
    if (hasChoice) return OnReturn::openTheChosenApp;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return movesWhenEmpty ? OnReturn::moveTheFrontWindow : OnReturn::giveUpTheBox;
    return OnReturn::nothing;
}

double width(const Rect& box) { return std::clamp(box.width() - 16, narrowest, widest); }

double left(const Rect& box, double width, const Rect& within) {
    const double centred = box.minX() + box.width() / 2 - width / 2;
    return std::max(std::min(centred, within.maxX() - width - buffer), within.minX() + buffer);
}

double height(std::size_t rows) { return fieldHeight + rowHeight * double(rows) + (rows > 0 ? buffer : 0); }

Rect frame(const Rect& box, const Rect& within, double width, std::size_t rows) {
    double top = box.minY() + std::min(0.18 * box.height(), 60.0);
    top = std::min(top, within.maxY() - height(LauncherField::rows) - buffer);
    top = std::max(top, within.minY() + buffer);
    return Rect(left(box, width, within), top, width, height(rows));
}

}  // namespace ulv::zentrel::LauncherField
