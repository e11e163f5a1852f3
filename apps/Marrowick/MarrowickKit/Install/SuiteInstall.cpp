// One install at a time: quit, then copy the remaining apps in turn, then report.
#include "MarrowickKit/Install/SuiteInstall.h"

#include "CommonKit/Life/Log.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickKit/Install/BundleCopier.h"
#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Places/Volumes.h"
#include "MarrowickKit/Quit/SuiteQuitter.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace ulv::marrowick::SuiteInstall {

namespace fs = std::filesystem;

namespace {

bool running = false;

struct Run {
    Seams seams;
    std::vector<Suite::App> apps;
    std::function<void(const std::string&)> progress;
    std::function<void(Outcome)> done;
    Outcome outcome;

    void tell(const std::string& line) const {
        if (progress) progress(line);
    }
};

std::string joinedNames(const std::vector<Suite::App>& apps) {
    std::string joined;
    for (const auto app : apps) joined += (joined.empty() ? "" : ", ") + std::string(Suite::name(app));
    return joined;
}

void finish(const std::shared_ptr<Run>& run) {
    running = false;
    auto done = std::move(run->done);
    done(std::move(run->outcome));
}

void copyNext(std::shared_ptr<Run> run, std::size_t index) {
    for (; index < run->apps.size(); ++index) {
        const auto app = run->apps[index];
        const auto source = run->seams.carried(app);
        if (!source) continue;
        const auto destination = run->seams.present(app);
        const std::string name(Suite::name(app));
        run->tell("Installing " + name + "…");
        run->seams.copy(*source, destination, app, [run, index, app, destination, name](std::optional<std::string> error) {
            MainThread::assertOn();
            if (error) {
                run->seams.say(LogMessage("setup: could not install ", name, ": ", privately(*error)));
                run->outcome.problems.push_back(name + ": " + *error);
            } else {
                const auto version = run->seams.version(destination);
                run->seams.say(LogMessage("setup: installed ", name, " ", version ? version->description() : std::string(),
                                          " at ", privately(destination)));
                run->outcome.installed.push_back(app);
            }
            copyNext(run, index + 1);
        });
        return;
    }
    finish(run);
}

bool isBundleOf(const std::string& path, Suite::App app) {
    const auto info = BundleInfo::read(path);
    if (!info || !info->identifier()) return false;
    const auto reading = Suite::reading(*info->identifier());
    return reading && reading->app == app;
}

bool liesWithin(const std::string& path, const std::string& folder) {
    std::error_code error;
    const auto inside = fs::weakly_canonical(path, error).string();
    if (error) return false;
    const auto root = fs::weakly_canonical(folder, error).string();
    if (error) return false;
    return inside == root || (inside.starts_with(root) && inside.size() > root.size() && inside[root.size()] == '/');
}

SerialQueue& copies() {
    static SerialQueue queue("suite install");
    return queue;
}

}  // namespace

bool isRunning() { return running; }

Seams Seams::live() {
    Seams seams;
    seams.quit = [](const SuiteSetup::QuitPlan& plan, std::function<void(std::vector<std::string>)> done) {
        SuiteQuitter::runAndKeep(plan, std::move(done));
    };
    seams.carried = [](Suite::App app) { return SuiteFolders::carried(app); };
    seams.present = [](Suite::App app) { return SuiteFolders::present(app); };
    seams.version = [](const std::string& bundle) { return SuiteFolders::version(bundle); };
    seams.copy = [](const std::string& source, const std::string& destination, Suite::App app,
                    std::function<void(std::optional<std::string>)> done) {
        CopyRules rules;
        rules.hubBundle = SuiteFolders::ownBundle();
        if (SuiteFolders::checksSignatures()) rules.mustBe = Suite::identifier(app, Suite::ownFlavor());
        if (SuiteFolders::tellsTheDesktop())
            rules.registered = [](const std::string& bundle) {
                if (auto problem = DesktopRegistration::registerBundle(bundle))
                    log(LogMessage("setup: the desktop was not told of ", privately(bundle), ": ", privately(*problem)));
            };
        copies().async([source, destination, app, rules, done = std::move(done)]() mutable {
            auto problem = liveCopy(source, destination, app, rules);
            MainQueue::post([problem = std::move(problem), done = std::move(done)] { done(problem); });
        });
    };
    seams.say = [](const LogMessage& message) { log(message); };
    return seams;
}

void run(const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
         std::function<void(const std::string&)> progress, std::function<void(Outcome)> done) {
    run(Seams::live(), apps, quits, std::move(progress), std::move(done));
}

void run(Seams seams, const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
         std::function<void(const std::string&)> progress, std::function<void(Outcome)> done) {
    MainThread::assertOn();
    if (running) {
        seams.say(LogMessage("setup: ", joinedNames(apps), " not installed: an install is already under way"));
        return done(Outcome{{}, {std::string(inProgress)}});
    }
    running = true;
    auto made = std::make_shared<Run>(Run{std::move(seams), apps, std::move(progress), std::move(done), {}});
    if (!quits.empty()) made->tell("Quitting the older copies…");
    auto& quit = made->seams.quit;
    quit(quits, [made](std::vector<std::string> still) {
        if (!still.empty()) {
            made->outcome.problems.push_back(SuiteSetup::list(still) +
                                             " didn't quit, so the new apps weren't installed. Quit the listed apps and try again.");
            std::erase_if(made->apps, [&](Suite::App app) {
                return std::find(still.begin(), still.end(), std::string(Suite::name(app))) != still.end();
            });
        }
        copyNext(made, 0);
    });
}

std::optional<std::string> liveCopy(const std::string& source, const std::string& destination, Suite::App app,
                                    const CopyRules& rules) {
    if (destination.empty() || destination.front() != '/') return "Couldn't install the app: it has no place to go";
    if (rules.hubBundle && liesWithin(destination, *rules.hubBundle))
        return "Couldn't install the app: its place lies inside " + std::string(Suite::hubName);
    std::error_code error;
    if (fs::exists(fs::symlink_status(destination, error)) && !isBundleOf(destination, app))
        return "Couldn't install the app: something else is at " + destination;
    if (Volumes::isReadOnly(destination) || Volumes::isDiskImage(destination))
        return "Couldn't install the app: its place is on a read-only volume or a disk image";
    try {
        BundleCopier::copy(source, destination, rules.mustBe, rules.team, rules.own);
    } catch (const BundleCopier::Failure& failure) {
        return failure.description();
    }
    if (rules.registered) rules.registered(destination);
    return std::nullopt;
}

}  // namespace ulv::marrowick::SuiteInstall
