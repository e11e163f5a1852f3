// The permission panel replaces a panel on screen without running its answers; an offer whose panel
// went that way would never end and would hold the tour queue for ever, so the panel's end without
// an answer counts as Not Now.
#include "MarrowickKit/Setup/PermissionRestart.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "MarrowickCore/Setup/PermissionsPage.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "Platform/MainLoop/MainThread.h"

#include <memory>

namespace ulv::marrowick::PermissionRestart {

void showPanel(const std::string& line, const std::string& allowTitle, const std::string& notNowTitle,
               std::function<void()> onAllow, std::function<void()> onNotNow) {
    auto answered = std::make_shared<bool>(false);
    auto notNow = std::make_shared<std::function<void()>>(std::move(onNotNow));
    AccessRequest::show(
        std::string(Suite::hubName), line, nullptr, allowTitle, notNowTitle,
        [answered, onAllow = std::move(onAllow)] {
            *answered = true;
            onAllow();
        },
        [answered, notNow] {
            *answered = true;
            (*notNow)();
        });
    if (auto* shown = AccessRequest::current())
        QObject::connect(shown, &QObject::destroyed, [answered, notNow] {
            if (!*answered) {
                *answered = true;
                (*notNow)();
            }
        });
}

Seams Seams::live(Apps& apps) {
    Apps* managed = &apps;
    return {showPanel, [managed](const ManagedApp& app) { managed->restart(app); }, SuiteUpdater::askShadedCount,
            [](const LogMessage& message) { ulv::log(message); }};
}

void offer(const Seams& seams, const SuiteSetup::Need& need, const ManagedApp& app, std::function<void()> done) {
    MainThread::assertOn();
    const std::string name(Suite::name(need.app));
    seams.panel(
        PermissionsPage::restartLine(need.app), "Restart " + name, "Not Now",
        [seams, app, need, done] { restart(seams, app, need.app, [done](bool) { done(); }); },
        [seams, name, done] {
            seams.say(LogMessage(name, "'s restart for screen recording: Not Now; offered on the permissions page"));
            done();
        });
}

void offer(const SuiteSetup::Need& need, const ManagedApp& app, Apps& apps, std::function<void()> done) {
    offer(Seams::live(apps), need, app, std::move(done));
}

void restart(const Seams& seams, const ManagedApp& app, Suite::App suiteApp, std::function<void(bool)> done) {
    MainThread::assertOn();
    const auto restartNow = [seams, app, done] {
        seams.restart(app);
        done(true);
    };
    if (suiteApp != Suite::App::fennic)
        return restartNow();
    seams.askShadedCount([seams, restartNow, done](std::optional<std::int64_t> shaded) {
        confirmShadingRestart(seams, shaded, restartNow, done);
    });
}

void restart(const ManagedApp& app, Suite::App suiteApp, Apps& apps, std::function<void(bool)> done) {
    restart(Seams::live(apps), app, suiteApp, std::move(done));
}

void confirmShadingRestart(const Seams& seams, std::optional<std::int64_t> shaded, std::function<void()> restartNow,
                           std::function<void(bool)> done) {
    const auto line = SuiteUpdate::shadingLine(shaded);
    if (!line)
        return restartNow();
    seams.panel(*line, "Restart", "Cancel", restartNow, [seams, done] {
        seams.say(LogMessage(std::string(Suite::name(Suite::App::fennic)), "'s restart cancelled: its shaded windows stay"));
        done(false);
    });
}

}  // namespace ulv::marrowick::PermissionRestart
