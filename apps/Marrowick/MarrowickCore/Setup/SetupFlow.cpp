// The setup walk.
#include "MarrowickCore/Setup/SetupFlow.h"

namespace ulv::marrowick {

std::vector<SuiteSetup::Page> SuiteSetup::pages(bool loginItemsNote) {
    if (loginItemsNote) return {Page::install, Page::loginItems};
    return {Page::install};
}

std::string_view SetupFlow::title(SuiteSetup::Page page) {
    switch (page) {
        case SuiteSetup::Page::install: return "Welcome";
        case SuiteSetup::Page::loginItems: return "Older Login Items";
        case SuiteSetup::Page::permissions: return "Permissions";
    }
    return {};
}

std::string SetupFlow::continueTitle() const {
    return page() == SuiteSetup::Page::permissions && permissionsOnly ? "Done" : "Continue";
}

std::vector<std::string> SetupFlow::names() const {
    // A full setup of one page announces the tour that follows the welcome page.
    if (pages.size() <= 1 && !permissionsOnly) return {"Welcome", "Tour"};
    std::vector<std::string> out;
    for (auto each : pages) out.emplace_back(title(each));
    return out;
}

std::vector<SetupFlow::Step> SetupFlow::steps() const {
    std::vector<Step> out;
    const auto all = names();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto at = static_cast<int>(i);
        out.push_back({(at < index ? "\u2713 " : "") + all[i], at == index});
    }
    return out;
}

std::vector<std::string> SetupFlow::spokenSteps() const {
    std::vector<std::string> out;
    const auto all = names();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto at = static_cast<int>(i);
        out.push_back("Step " + std::to_string(i + 1) + " of " + std::to_string(all.size()) + ": " + all[i] +
                      (at < index ? ", done" : at == index ? ", current step" : ""));
    }
    return out;
}

SetupFlow::Continued SetupFlow::continued(const std::function<bool()>& nothingToDo) {
    // Past the last page the walk is over, rather than on a page that is not there.
    const auto next = [this] {
        if (static_cast<std::size_t>(index) + 1 >= pages.size())
            return permissionsOnly ? Continued::close : Continued::handToTour;
        ++index;
        return Continued::nextPage;
    };
    switch (page()) {
        case SuiteSetup::Page::install:
            if (installed) return next();
            return nothingToDo() ? Continued::nothingToInstall : Continued::install;
        case SuiteSetup::Page::loginItems:
            if (!permissionsOnly) return Continued::handToTour;
            return next();
        case SuiteSetup::Page::permissions:
            if (permissionsOnly) return Continued::close;
            return next();
    }
    return Continued::close;
}

bool SetupFlow::wentBack() {
    if (index <= (permissionsOnly ? 0 : 1)) return false;
    --index;
    return true;
}

bool SetupFlow::wentOnAfterInstall() {
    if (pages.size() < 2) return false;
    index = 1;
    return true;
}

}  // namespace ulv::marrowick
