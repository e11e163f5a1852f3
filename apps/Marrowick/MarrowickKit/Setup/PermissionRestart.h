// The offer to restart an app after it asked for Screen Recording, since a grant takes effect only
// when the app starts again; and the restart itself, which for the shading app first asks how many
// windows it keeps rolled up and has the user confirm. Every offer ends in exactly one call of its
// completion, whichever way its panels close. Main thread only.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Setup/Need.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::marrowick {

class Apps;

namespace PermissionRestart {

struct Seams {
    // Shows the suite's permission panel; exactly one of the two answers runs, a panel closed or
    // replaced by another counting as the second.
    std::function<void(const std::string& line, const std::string& allowTitle, const std::string& notNowTitle,
                       std::function<void()> onAllow, std::function<void()> onNotNow)>
        panel;
    std::function<void(const ManagedApp&)> restart;
    std::function<void(std::function<void(std::optional<std::int64_t>)>)> askShadedCount;
    std::function<void(const LogMessage&)> say;

    static Seams live(Apps& apps);
};

// The suite's permission panel for the hub, with a closing by another panel taken as the second answer.
void showPanel(const std::string& line, const std::string& allowTitle, const std::string& notNowTitle,
               std::function<void()> onAllow, std::function<void()> onNotNow);

void offer(const Seams& seams, const SuiteSetup::Need& need, const ManagedApp& app, std::function<void()> done);
void offer(const SuiteSetup::Need& need, const ManagedApp& app, Apps& apps, std::function<void()> done);

// `done` gets whether the app was restarted.
void restart(const Seams& seams, const ManagedApp& app, Suite::App suiteApp, std::function<void(bool)> done);
void restart(const ManagedApp& app, Suite::App suiteApp, Apps& apps, std::function<void(bool)> done);

void confirmShadingRestart(const Seams& seams, std::optional<std::int64_t> shaded, std::function<void()> restart,
                           std::function<void(bool)> done);

}  // namespace PermissionRestart

}  // namespace ulv::marrowick
