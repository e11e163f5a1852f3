// Processes that play their part in a staged quit over a fake clock: each copy quits when asked, only
// on SIGTERM, or never, a second after the request it heeds.
#pragma once

#include "MarrowickKit/Quit/SuiteQuitter.h"
#include "MarrowickKit/Seams/MemorySeams.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

struct QuitFixture {
    enum class Heeds { ask, sigterm, nothing };

    MemoryClock clock;
    std::set<std::int32_t> alive;
    std::map<std::int32_t, Heeds> heeds;
    std::map<std::int32_t, std::function<void()>> watchers;
    std::vector<std::string> said;
    std::vector<std::int32_t> asked, signalled;

    void runs(std::int32_t pid, Heeds how) {
        alive.insert(pid);
        heeds[pid] = how;
    }
    void end(std::int32_t pid) {
        alive.erase(pid);
        if (auto found = watchers.find(pid); found != watchers.end()) {
            auto handler = found->second;
            if (handler) handler();
        }
    }
    std::size_t saidCount(const std::string& line) const { return std::count(said.begin(), said.end(), line); }

    static SuiteSetup::Quit quit(std::int32_t pid, Suite::App app, SuiteSetup::Way way = SuiteSetup::Way::quitRestoring) {
        return {{pid, Suite::identifier(app, Suite::Flavor::release), "/Applications/x.app"}, app,
                SuiteSetup::Kind::release, way};
    }

    SuiteQuitter::Seams seams() {
        SuiteQuitter::Seams made;
        made.hold = [](const SuiteSetup::QuitPlan&) {};
        made.ask = [this](const SuiteSetup::Quit& quit) {
            const auto pid = quit.running.pid;
            asked.push_back(pid);
            if (alive.contains(pid) && heeds[pid] == Heeds::ask) clock.after(1, [this, pid] { end(pid); });
        };
        made.sendSIGTERM = [this](std::int32_t pid) {
            signalled.push_back(pid);
            if (alive.contains(pid) && heeds[pid] != Heeds::nothing) clock.after(1, [this, pid] { end(pid); });
        };
        made.isRunning = [this](std::int32_t pid) { return alive.contains(pid); };
        made.whenEnds = [this](std::int32_t pid, std::function<void()> ended) -> std::function<void()> {
            watchers[pid] = std::move(ended);
            return [this, pid] { watchers.erase(pid); };
        };
        made.after = [this](double seconds, std::function<void()> block) { clock.after(seconds, std::move(block)); };
        made.soon = [this](std::function<void()> block) { clock.after(0, std::move(block)); };
        made.say = [this](const LogMessage& message) { said.push_back(message.text()); };
        return made;
    }
};

}  // namespace ulv::marrowick
