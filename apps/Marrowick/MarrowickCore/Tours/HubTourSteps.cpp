// The hub's tours as steps.
#include "MarrowickCore/Tours/HubTourSteps.h"

#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Setup/SuiteSetup.h"

namespace ulv::marrowick::HubTourSteps {

std::vector<TourStep> steps(bool gorrishInstalled, bool hasMenuIcon) {
    const std::string gorrish(Suite::name(Suite::App::gorrish));
    std::vector<TourStep> all;
    all.push_back(TourStep::hello(
        "Welcome",
        gorrishInstalled ? "Your desktop, within reach. Take a minute to explore boards with " + gorrish + "."
                         : "Your desktop, within reach. Take a quick tour to find your tools.",
        "Show Me", true));
    if (hasMenuIcon)
        all.push_back(TourStep::point(std::string(menuIcon), "Start in the menu bar", "Click this icon to see your tools.",
                                      std::string(menuOpened)));
    all.push_back(TourStep::run(std::string(openWindow)));
    if (gorrishInstalled)
        all.push_back(TourStep::point(std::string(gorrishSwitch), "Turn on " + gorrish,
                                      "Pin related windows to a board in " + gorrish + " and move them together.",
                                      std::string(gorrishOn)));
    return all;
}

std::string finaleLine(const std::function<bool(Suite::App)>& isInstalled) {
    const auto apps = Catalogue::toursToTry();
    std::vector<std::string> names;
    for (Suite::App app : apps) {
        if (!isInstalled(app))
            return "To explore more tools, try a short tour when you open another app that offers one.";
        names.emplace_back(Suite::name(app));
    }
    return "Try " + SuiteSetup::list(names, "or") + " next. Each has a short tour.";
}

std::vector<TourStep> finaleSteps(const std::function<bool(Suite::App)>& isInstalled) {
    return {TourStep::run(std::string(openWindow)),
            TourStep::hello("Choose your next tool", finaleLine(isInstalled), "Got it", true)};
}

}  // namespace ulv::marrowick::HubTourSteps
