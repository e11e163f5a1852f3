// Where the user is in the setup window's walk, and the answer to every question the window asks:
// which page, Back, Continue and its title, the step list and what pressing Continue means.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick {

namespace SuiteSetup {

enum class Page { install, loginItems, permissions };

// The welcome page, then the page about older login items when there is a note for it.
std::vector<Page> pages(bool loginItemsNote);

}  // namespace SuiteSetup

struct SetupFlow {
    struct Step {
        std::string text;
        bool isCurrent = false;
        friend bool operator==(const Step&, const Step&) = default;
    };

    enum class Continued {
        install,           // start installing the chosen apps
        nothingToInstall,  // nothing to copy and nothing to quit: go on as after a clean install
        handToTour,        // setup is over; the hub's tour follows
        close,             // the permissions-only walk is over
        nextPage,          // `index` has moved on
    };

    std::vector<SuiteSetup::Page> pages;
    int index = 0;
    bool permissionsOnly = false;
    bool installed = false;
    bool installing = false;

    static SetupFlow setup() { return {{SuiteSetup::Page::install}, 0, false, false, false}; }
    static SetupFlow permissions() { return {{SuiteSetup::Page::permissions}, 0, true, false, false}; }
    static std::string_view title(SuiteSetup::Page page);

    SuiteSetup::Page page() const { return pages.at(static_cast<std::size_t>(index)); }
    // Back never returns to the welcome page after the install.
    bool showsBack() const { return !installing && index >= (permissionsOnly ? 1 : 2); }
    bool canContinue() const { return !installing; }
    std::string continueTitle() const;
    bool choicesCanChange() const { return !installed && !installing; }
    // Closing a full setup marks the suite as set up; a permissions-only walk does not.
    bool setsUpAtItsClose() const { return !permissionsOnly; }
    std::vector<Step> steps() const;
    std::vector<std::string> spokenSteps() const;

    // `nothingToDo` is asked at most once, and only on the welcome page before the install.
    Continued continued(const std::function<bool()>& nothingToDo);
    bool wentBack();
    void beganInstalling() { installing = true; }
    void installEnded() {
        installed = true;
        installing = false;
    }
    void finished(bool loginItemsNote) { pages = SuiteSetup::pages(loginItemsNote); }
    bool wentOnAfterInstall();

    friend bool operator==(const SetupFlow&, const SetupFlow&) = default;

private:
    std::vector<std::string> names() const;
};

}  // namespace ulv::marrowick
