// What one app's row of the hub window shows, and the update line below the rows.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickCore/Update/SuiteUpdate.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick {

// The update state the window carries while an update runs and after it ended.
struct UpdateShown {
    enum class Kind { updating, done };

    Kind kind = Kind::updating;
    std::set<Suite::App> apps;            // updating: the apps being updated
    std::vector<Suite::App> waitingFor;   // updating: the apps still awaited to quit, in order
    std::string text;                     // done: the line to show

    static UpdateShown updating(std::set<Suite::App> apps, std::vector<Suite::App> waitingFor) {
        return {Kind::updating, std::move(apps), std::move(waitingFor), {}};
    }
    static UpdateShown done(std::string text) { return {Kind::done, {}, {}, std::move(text)}; }

    friend bool operator==(const UpdateShown&, const UpdateShown&) = default;
};

struct HubRow {
    enum class Dot { attention, active, off };
    enum class Install { hidden, offered, installing };

    std::string text;  // the status line
    bool needsAttention = false;
    Dot dot = Dot::off;
    bool showsUpdate = false;
    Install install = Install::hidden;
    bool installSaysWhere = false;  // the Install button's tooltip says where the app goes
    bool isOn = false;
    bool canBeSwitched = false;
    bool hasSettings = false;
    bool showsCrash = false;
    bool isFaint = false;
    std::optional<std::string> hint;      // why the app cannot be installed from here
    std::optional<std::string> nameHint;  // the name's tooltip

    // The status line shows only where no Install button does.
    bool showsStatus() const { return install == Install::hidden; }

    // `suiteApp`: none for an app that is not one of the suite's; `carried`: the hub carries a copy
    // it can install; `installsHere`: this hub installs apps where it runs.
    static HubRow make(const AppStatus& status, const std::string& name, const std::string& buildHint,
                       std::optional<Suite::App> suiteApp, bool carried, bool installsHere, bool installing,
                       const std::optional<UpdateShown>& update, const std::set<Suite::App>& updatable);

    struct Updates {
        std::optional<std::string> line;
        bool offersButton = false;
        friend bool operator==(const Updates&, const Updates&) = default;
    };
    static Updates updates(const std::optional<UpdateShown>& update, const std::vector<SuiteUpdate::Offer>& offers);

    friend bool operator==(const HubRow&, const HubRow&) = default;
};

// "Installing…", else "Install".
std::string_view title(HubRow::Install install);

}  // namespace ulv::marrowick
