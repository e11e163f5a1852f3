// One hub over the in-memory seams, for the managed apps' tests: every seam, the link and the log
// within reach of the test.
#pragma once

#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SuiteStateMemory.h"
#include "CommonKit/Link/MemoryLink.h"
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Seams/MemorySeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ulv::marrowick {

struct HubFixture : ::testing::Test {
    std::shared_ptr<MemoryWorkspace> workspace = std::make_shared<MemoryWorkspace>();
    std::shared_ptr<MemoryMessenger> messenger = std::make_shared<MemoryMessenger>();
    std::shared_ptr<MemoryStatusReader> said = std::make_shared<MemoryStatusReader>();
    std::shared_ptr<MemoryClock> clock = std::make_shared<MemoryClock>();
    std::shared_ptr<MemoryLink> link = MemoryLink::make();
    MemoryCrashSearches searches;
    MemoryNeighbours neighbours;
    MemoryStore store;
    SuiteStateMemory shared;
    HubSettings settings{store, SuiteStateFile(shared), "com.quembly.marrowick.dev"};
    std::vector<std::string> logged;
    std::vector<SuiteCommand> received;
    std::unique_ptr<Apps> apps;

    // Icons shown, so that only the tests of icons see "hide-icon".
    HubFixture() { settings.setIconsHidden(false); }

    static const ManagedApp& app(Suite::App which) {
        if (const ManagedApp* app = Catalogue::find(Catalogue::apps(), which)) return *app;
        throw std::logic_error("not in the catalogue");
    }
    static const ManagedApp& fennic() { return app(Suite::App::fennic); }
    static const ManagedApp& orrelan() { return app(Suite::App::orrelan); }
    static const ManagedApp& gorrish() { return app(Suite::App::gorrish); }

    // Installed where the location rules accept it, and listening on the link.
    void install(const ManagedApp& app) {
        workspace->locations[app.bundleID] = "/Applications/Ulvastra Apps/" + app.name + ".app";
        link->receiver(app.bundleID)->start([this](const SuiteCommand& command) {
            received.push_back(command);
            return SuiteReply(Plist::Dictionary{});
        });
    }
    void publish(const ManagedApp& app, Plist::Dictionary status) { said->statuses[app.bundleID] = std::move(status); }
    // Installed, publishing a status that understands commands.
    void speaking(const ManagedApp& app, Plist::Dictionary more = {}) {
        install(app);
        more.emplace(std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version));
        publish(app, more);
    }
    void start(const ManagedApp& app, std::int32_t pid, bool tell = true) {
        workspace->run({pid, app.bundleID, workspace->locations.contains(app.bundleID)
                                               ? std::optional(workspace->locations[app.bundleID])
                                               : std::nullopt});
        if (tell)
            workspace->changed();
    }
    void end(std::int32_t pid) {
        workspace->end(pid);
        workspace->changed();
    }

    void makeApps(Apps::Options options = {}) {
        HubServices services{workspace, messenger, link->sender(), said, clock,
                             [this](const LogMessage& message) { logged.push_back(message.text()); }};
        apps = std::make_unique<Apps>(services, settings, neighbours.neighbours(), searches.factory(), options);
    }
    void startUp(Apps::Options options = {}) {
        makeApps(options);
        apps->startUp();
    }

    bool loggedLine(const std::string& line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }
    std::vector<std::string> linkWords(const std::string& to) const {
        std::vector<std::string> words;
        for (const auto& sent : link->sent())
            if (sent.to == to)
                words.push_back(sent.command.word);
        return words;
    }
    std::vector<std::string> notified(const ManagedApp& app) const { return messenger->controlWords(app.bundleID); }
};

}  // namespace ulv::marrowick
