// The notes setup shows about older copies and about what quitting does.
#include "MarrowickCore/Setup/SuiteSetup.h"

#include "CommonCore/Desktop/PlaceNames.h"

namespace ulv::marrowick::SuiteSetup {

std::string list(const std::vector<std::string>& names, std::string_view before) {
    if (names.empty()) return {};
    std::string out = names.front();
    for (std::size_t i = 1; i + 1 < names.size(); ++i) out += ", " + names[i];
    if (names.size() > 1) out += " " + std::string(before) + " " + names.back();
    return out;
}

std::optional<std::string> loginItemsNote(const std::vector<std::string>& withOwn, bool olderSuite) {
    if (!olderSuite && withOwn.empty()) return std::nullopt;
    std::string note =
        "Older copies have quit. If they're set to open at login, they'll start alongside the new apps next time "
        "you sign in. ";
    if (!withOwn.empty())
        note += list(withOwn) + " " + (withOwn.size() == 1 ? "has its" : "have their") + " own login item. ";
    // Login items here are the desktop's autostart entries, which its settings list as the programs
    // that open at login.
    const std::string suite(Suite::hubName);
    note += "In " + std::string(PlaceNames::desktopSettings) +
            ", remove older copies from the apps that open at login, including any older copy of " + suite +
            ". The new apps start from " + suite + ".";
    return note;
}

std::string quitNote(const std::set<Suite::App>& apps, bool development) {
    std::vector<std::string> sentences;
    if (apps.contains(Suite::App::gorrish))
        sentences.push_back(std::string(Suite::name(Suite::App::gorrish)) +
                            " restores the windows it hid and quits before the other suite apps.");
    if (apps.contains(Suite::App::fennic))
        sentences.push_back("As it quits, " + std::string(Suite::name(Suite::App::fennic)) +
                            " rolls down the windows it rolled up.");
    if (development) sentences.push_back("Development builds quit but stay on " + std::string(PlaceNames::yourComputer) + ".");
    std::string out;
    for (const auto& sentence : sentences) out += (out.empty() ? "" : " ") + sentence;
    return out;
}

}  // namespace ulv::marrowick::SuiteSetup
