// The staged quitter: the stage's bookkeeping here, the processes behind the seams.
#include "MarrowickKit/Quit/SuiteQuitter.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/MainLoop/ProcessHandle.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"

#include <csignal>
#include <filesystem>
#include <system_error>

namespace ulv::marrowick {

namespace {

int runs = 0;

std::string_view wayName(SuiteSetup::Way way) {
    switch (way) {
    case SuiteSetup::Way::quitRestoring: return "quitRestoring";
    case SuiteSetup::Way::signal: return "signal";
    case SuiteSetup::Way::politeQuit: return "politeQuit";
    }
    return "";
}

std::string canonical(const std::string& path) {
    std::error_code error;
    auto made = std::filesystem::weakly_canonical(path, error);
    return error ? path : made.string();
}

// The processes of one run, each pinned by a pidfd from the moment the run takes hold of them.
struct Held {
    std::map<std::int32_t, std::unique_ptr<ProcessHandle>> handles;
    std::vector<Subscription> timers;

    // Null for a process that is not (or no longer) the copy the plan named.
    ProcessHandle* handle(std::int32_t pid) {
        auto found = handles.find(pid);
        return found == handles.end() ? nullptr : found->second.get();
    }

    void take(const SuiteSetup::Quit& quit) {
        const auto pid = quit.running.pid;
        if (handles.contains(pid) || pid <= 0) return;
        auto handle = std::make_unique<ProcessHandle>(pid);
        if (handle->state() != ProcessHandle::State::running) return;
        // Read after the pidfd was opened, and only trusted while that pidfd's process still runs:
        // then the record read is the pinned process's own.
        const auto now = Processes::runningApp(pid);
        bool same = now && !now->terminated && now->bundleIdentifier == quit.running.bundleID;
        if (same && quit.running.path)
            same = now->bundlePath && canonical(now->bundlePath->string()) == canonical(*quit.running.path);
        if (same && handle->state() == ProcessHandle::State::running) handles[pid] = std::move(handle);
    }
};

}  // namespace

SuiteQuitter::Seams SuiteQuitter::Seams::live() {
    auto held = std::make_shared<Held>();
    Seams seams;
    seams.hold = [held](const SuiteSetup::QuitPlan& plan) {
        for (const auto& stage : plan)
            for (const auto& quit : stage) held->take(quit);
    };
    seams.ask = [held](const SuiteSetup::Quit& quit) {
        auto* handle = held->handle(quit.running.pid);
        if (!handle) return;  // gone already: the request would reach nobody
        switch (quit.way) {
        case SuiteSetup::Way::quitRestoring:
            Notices::post(ControlProtocol::channel(quit.running.bundleID),
                          std::string(ControlProtocol::rawValue(ControlProtocol::Command::quitRestoring)));
            break;
        // Every program of the suite quits in order on SIGTERM, the hub as well.
        case SuiteSetup::Way::signal:
        case SuiteSetup::Way::politeQuit: handle->signal(SIGTERM); break;
        }
    };
    seams.sendSIGTERM = [held](std::int32_t pid) {
        if (auto* handle = held->handle(pid)) handle->signal(SIGTERM);
    };
    // A process the hub may not signal was never held, and one it cannot watch counts as running.
    seams.isRunning = [held](std::int32_t pid) {
        auto* handle = held->handle(pid);
        return handle && handle->state() != ProcessHandle::State::ended;
    };
    seams.whenEnds = [held](std::int32_t pid, std::function<void()> ended) -> std::function<void()> {
        auto* handle = held->handle(pid);
        if (!handle || handle->state() == ProcessHandle::State::ended) {
            auto alive = std::make_shared<bool>(true);
            MainQueue::post([alive, ended = std::move(ended)] {
                if (*alive) ended();
            });
            return [alive] { *alive = false; };
        }
        // While the pinned process runs its pid cannot name another, so this second pidfd is its too.
        auto source = std::make_shared<ProcessEndSource>(pid, std::move(ended));
        return [source] { source->stop(); };
    };
    seams.after = [held](double seconds, std::function<void()> block) {
        held->timers.push_back(Timer::after(seconds, std::move(block)));
    };
    seams.soon = [](std::function<void()> block) { MainQueue::post(std::move(block)); };
    seams.say = [](const LogMessage& message) { log(message); };
    return seams;
}

SuiteQuitter::SuiteQuitter(Seams seams) : seams_(std::move(seams)) {}

SuiteQuitter::~SuiteQuitter() {
    if (counted_) --runs;
    for (auto& [pid, cancel] : watches_)
        if (cancel) cancel();
}

int SuiteQuitter::working() { return runs; }

void SuiteQuitter::runAndKeep(SuiteSetup::QuitPlan plan, Done done) {
    runAndKeep(Seams::live(), std::move(plan), std::move(done));
}

void SuiteQuitter::runAndKeep(Seams seams, SuiteSetup::QuitPlan plan, Done done) {
    auto quitter = std::make_shared<SuiteQuitter>(std::move(seams));
    auto* running = quitter.get();
    // The completion keeps the quitter; the quitter lets go of the completion when it runs it.
    running->run(std::move(plan), [quitter, done = std::move(done)](std::vector<std::string> names) mutable {
        auto keep = std::move(quitter);
        done(std::move(names));
        MainQueue::post([keep] {});
    });
}

void SuiteQuitter::run(SuiteSetup::QuitPlan plan, Done done) {
    MainThread::assertOn();
    if (plan.empty()) return done({});
    ++runs;
    counted_ = true;
    if (seams_.hold) seams_.hold(plan);
    runStages(std::move(plan), {}, [this, done = std::move(done)](std::vector<std::string> names) {
        --runs;
        counted_ = false;
        done(std::move(names));
    });
}

void SuiteQuitter::runStages(std::vector<std::vector<SuiteSetup::Quit>> stages, std::vector<std::string> gathered,
                             Done done) {
    auto stage = stages.front();
    stages.erase(stages.begin());
    runStage(stage, [weak = self_.weak(), stages = std::move(stages), gathered = std::move(gathered),
                     done = std::move(done)](std::vector<std::string> names) mutable {
        gathered.insert(gathered.end(), names.begin(), names.end());
        auto* self = weak.lock();
        if (!self) return;
        if (stages.empty()) return done(std::move(gathered));
        self->runStages(std::move(stages), std::move(gathered), std::move(done));
    });
}

std::vector<SuiteSetup::Quit> SuiteQuitter::stillRunning(const std::vector<SuiteSetup::Quit>& stage) {
    std::vector<SuiteSetup::Quit> still;
    for (const auto& quit : stage)
        if (!exited_.contains(quit.running.pid) && seams_.isRunning(quit.running.pid)) still.push_back(quit);
    return still;
}

void SuiteQuitter::runStage(const std::vector<SuiteSetup::Quit>& stage,
                            std::function<void(std::vector<std::string>)> report) {
    const int number = ++stageNumber_;
    stageDone_ = [this, stage, report = std::move(report)] {
        std::vector<std::string> names;
        for (const auto& quit : stillRunning(stage)) names.push_back(std::string(Suite::name(quit.app)));
        report(std::move(names));
    };
    for (const auto& quit : stage) {
        const auto pid = quit.running.pid;
        if (watches_.contains(pid)) continue;
        watches_[pid] = seams_.whenEnds(pid, [weak = self_.weak(), pid] {
            if (auto* self = weak.lock()) self->ended(pid);
        });
    }
    for (const auto& quit : stage) {
        const auto pid = quit.running.pid;
        if (seams_.isRunning(pid)) continue;
        exited_.insert(pid);
        if (auto found = watches_.find(pid); found != watches_.end()) {
            auto cancel = std::move(found->second);
            watches_.erase(found);
            if (cancel) cancel();
        }
    }
    if (watches_.empty())
        seams_.soon([weak = self_.weak()] {
            if (auto* self = weak.lock()) self->finishStage();
        });
    for (const auto& quit : stage) {
        seams_.say(LogMessage("setup: quitting ", std::string(Suite::name(quit.app)), " (", std::string(SuiteSetup::text(quit.kind)),
                              ", ", quit.running.bundleID, ") by ", std::string(wayName(quit.way))));
        seams_.ask(quit);
    }
    seams_.after(SuiteSetup::signalAfter, [weak = self_.weak(), number, stage] {
        if (auto* self = weak.lock()) self->timedOut(number, stage);
    });
}

void SuiteQuitter::ended(std::int32_t pid) {
    MainThread::assertOn();
    exited_.insert(pid);
    auto found = watches_.find(pid);
    if (found == watches_.end()) return;
    auto cancel = std::move(found->second);
    watches_.erase(found);
    if (cancel) cancel();
    if (watches_.empty()) finishStage();
}

void SuiteQuitter::finishStage() {
    MainThread::assertOn();
    auto watches = std::move(watches_);
    watches_.clear();
    for (auto& [pid, cancel] : watches)
        if (cancel) cancel();
    auto done = std::move(stageDone_);
    stageDone_ = nullptr;
    if (done) done();
}

void SuiteQuitter::timedOut(int number, const std::vector<SuiteSetup::Quit>& stage) {
    MainThread::assertOn();
    if (number != stageNumber_ || !stageDone_) return;
    const auto still = stillRunning(stage);
    if (still.empty()) return;
    for (const auto& quit : still) {
        seams_.say(LogMessage("setup: ", std::string(Suite::name(quit.app)), " has not quit after ",
                              static_cast<int>(SuiteSetup::signalAfter), " s: sent SIGTERM"));
        seams_.sendSIGTERM(quit.running.pid);
    }
    seams_.after(SuiteSetup::signalAfter, [weak = self_.weak(), number] {
        auto* self = weak.lock();
        if (self && number == self->stageNumber_) self->finishStage();
    });
}

}  // namespace ulv::marrowick
