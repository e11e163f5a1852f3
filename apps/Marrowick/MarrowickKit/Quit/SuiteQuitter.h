// Carrying out a staged quit plan: every copy of a stage asked at once and watched for its end,
// SIGTERM to those still running after the time-out, and the stage given up after a second one.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

class SuiteQuitter {
public:
    struct Seams {
        // Takes hold of the plan's processes before anything is asked of them: the live seams open a
        // pidfd on each and check again that it runs the copy the plan names, so that a pid taken by
        // another process since the plan was made is never asked, signalled or waited for.
        std::function<void(const SuiteSetup::QuitPlan&)> hold;
        // Asks one copy to quit by its way.
        std::function<void(const SuiteSetup::Quit&)> ask;
        std::function<void(std::int32_t pid)> sendSIGTERM;
        std::function<bool(std::int32_t pid)> isRunning;
        // The handler runs on the main thread when the process ends; the result stops the watch.
        std::function<std::function<void()>(std::int32_t pid, std::function<void()> ended)> whenEnds;
        // Once, on the main thread, after the delay.
        std::function<void(double seconds, std::function<void()>)> after;
        // On the main thread at its next turn, never inside the call.
        std::function<void(std::function<void()>)> soon;
        std::function<void(const LogMessage&)> say;

        // pidfds, the session bus's control notices, the main loop's timers and the log.
        static Seams live();
    };
    // The display names of the copies that did not quit, stage by stage, once per copy.
    using Done = std::function<void(std::vector<std::string> stillRunning)>;

    explicit SuiteQuitter(Seams seams = Seams::live());
    ~SuiteQuitter();
    SuiteQuitter(const SuiteQuitter&) = delete;
    SuiteQuitter& operator=(const SuiteQuitter&) = delete;

    // Main thread. An empty plan calls `done` before returning; otherwise `done` runs later, on the
    // main thread, unless this quitter is gone by then.
    void run(SuiteSetup::QuitPlan plan, Done done);
    // Runs the plan with a quitter of the live seams that is kept until `done` has run.
    static void runAndKeep(SuiteSetup::QuitPlan plan, Done done);
    // The same with given seams, for callers that carry their own.
    static void runAndKeep(Seams seams, SuiteSetup::QuitPlan plan, Done done);

    // Runs under way in all quitters together.
    static int working();
    static bool isWorking() { return working() > 0; }

private:
    void runStages(std::vector<std::vector<SuiteSetup::Quit>> stages, std::vector<std::string> gathered,
                   Done done);
    void runStage(const std::vector<SuiteSetup::Quit>& stage, std::function<void(std::vector<std::string>)> report);
    void ended(std::int32_t pid);
    void finishStage();
    void timedOut(int number, const std::vector<SuiteSetup::Quit>& stage);
    std::vector<SuiteSetup::Quit> stillRunning(const std::vector<SuiteSetup::Quit>& stage);

    Seams seams_;
    std::map<std::int32_t, std::function<void()>> watches_;
    std::set<std::int32_t> exited_;
    std::function<void()> stageDone_;
    int stageNumber_ = 0;
    // Counted in `working` until its completion runs, or until this quitter goes without running it.
    bool counted_ = false;
    WeakSelf<SuiteQuitter> self_{this};
};

}  // namespace ulv::marrowick
