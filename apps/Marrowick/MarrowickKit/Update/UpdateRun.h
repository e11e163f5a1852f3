// One update: refused while another update or an install runs; asks the roll-up app how many windows
// it keeps rolled up and lets the user confirm before it quits; quits the running copies in stages,
// installs the carried copies and starts again the apps it quit.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/QuitPlan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv::marrowick {

class Apps;
class UpdateProgress;

class UpdateRun {
public:
    struct Effects {
        std::function<SuiteSetup::QuitPlan(const std::vector<Suite::App>&)> quits;
        std::function<bool()> installUnderWay;
        // The number of windows the roll-up app keeps rolled up; none when it did not say.
        std::function<void(std::function<void(std::optional<std::int64_t>)>)> shaded;
        // Continue runs the first action; Cancel, or the question closed unanswered, the second.
        std::function<void(const std::string& line, std::function<void()>, std::function<void()>)> ask;
        std::function<void(const std::vector<Suite::App>&, const SuiteSetup::QuitPlan&,
                           std::function<void(std::vector<Suite::App> installed, std::vector<std::string> problems)>)>
            install;
        std::function<bool(std::int32_t pid)> isRunning;
        std::function<void(Suite::App)> launch;
        std::function<void(const std::vector<Suite::App>&, const SuiteSetup::QuitPlan&)> began;
        std::function<void(const std::vector<Suite::App>& installed, const std::vector<std::string>& problems)> ended;
        std::function<void(const LogMessage&)> say;

        // `targetVersions` gives the one version the offers for these apps share, or none.
        static Effects live(Apps& apps, UpdateProgress& progress,
                            std::function<std::optional<std::string>(const std::vector<Suite::App>&)> targetVersion);
    };

    explicit UpdateRun(Effects effects);

    // The live question: the suite's request panel with Continue and Cancel. A panel that another one
    // replaces runs neither of its actions; here that is Cancel, so that the run does not stay under way.
    static void askOnPanel(const std::string& line, std::function<void()> goOn, std::function<void()> cancel);

    void run(const std::vector<Suite::App>& apps);
    bool updating() const { return updating_; }

private:
    void counted(const std::vector<Suite::App>& apps, std::optional<std::int64_t> count);
    void quitAndInstall(const std::vector<Suite::App>& apps);
    void installEnded(const SuiteSetup::QuitPlan& plan, std::vector<Suite::App> installed, std::vector<std::string> problems);

    Effects effects_;
    bool updating_ = false;
};

}  // namespace ulv::marrowick
