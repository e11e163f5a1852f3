// Making the hub's window controllers in the order they need one another.
#include "MarrowickKit/Holder/HubWindows.h"

#include "MarrowickKit/Export/ExportCrashReports.h"
#include "MarrowickKit/Uninstall/UninstallSuite.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::marrowick {

HubWindowParts HubWindows::partsFor(KeysWindowController& keys, SetupWindowController& setup,
                                    HowToUseWindowController& howToUse, SuiteUpdater& updater) {
    KeysWindowController* keysWindow = &keys;
    SetupWindowController* setupWindow = &setup;
    HowToUseWindowController* howToUseWindow = &howToUse;
    SuiteUpdater* updates = &updater;
    HubWindowParts parts;
    parts.showKeys = [keysWindow] { keysWindow->show(); };
    parts.showPermissions = [setupWindow] { setupWindow->showPermissions(); };
    parts.showHowToUse = [howToUseWindow] { howToUseWindow->show(); };
    parts.uninstall = [](const std::map<Suite::App, std::string>& locations) { UninstallSuite::confirmAndRun(locations); };
    parts.exportCrashReports = [](const std::map<Suite::App, std::string>& locations) {
        ExportCrashReports::run(locations);
    };
    parts.offers = [updates] { return updates->offers(); };
    parts.updateShown = [updates] { return updates->progress().shown(); };
    parts.updateOnly = [updates](Suite::App app) { updates->update(app); };
    parts.offerUpdates = [updates] { updates->offer(); };
    parts.askToReopenIfReplaced = [updates] { updates->askToReopenIfReplaced(); };
    return parts;
}

HubWindows::HubWindows(Apps& apps, SuiteUpdater& updater) {
    MainThread::assertOn();
    keys_ = std::make_unique<KeysWindowController>(apps);
    howToUse_ = std::make_unique<HowToUseWindowController>(apps, *keys_);
    setup_ = std::make_unique<SetupWindowController>(apps);
    hub_ = std::make_unique<HubWindowController>(apps, partsFor(*keys_, *setup_, *howToUse_, updater));
}

}  // namespace ulv::marrowick
