// Making the hub's window controllers in the order they need one another.
#include "MarrowickKit/Holder/HubWindows.h"

#include "MarrowickKit/Export/ExportCrashReports.h"
#include "MarrowickKit/Uninstall/UninstallSuite.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::marrowick {

HubWindowParts HubWindows::partsFor(KeysWindowController& keys, SuiteUpdater& updater, Others others) {
    KeysWindowController* keysWindow = &keys;
    SuiteUpdater* updates = &updater;
    HubWindowParts parts;
    parts.showKeys = [keysWindow] { keysWindow->show(); };
    parts.showPermissions = std::move(others.showPermissions);
    parts.showHowToUse = std::move(others.showHowToUse);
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

HubWindows::HubWindows(Apps& apps, SuiteUpdater& updater, Others others) {
    MainThread::assertOn();
    keys_ = std::make_unique<KeysWindowController>(apps);
    hub_ = std::make_unique<HubWindowController>(apps, partsFor(*keys_, updater, std::move(others)));
}

}  // namespace ulv::marrowick
