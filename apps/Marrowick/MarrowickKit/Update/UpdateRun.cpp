// The update run: one at a time, the roll-up app's question first, then quit, install and restart.
#include "MarrowickKit/Update/UpdateRun.h"

#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Install/SuiteInstall.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Update/SuiteUpdater.h"
#include "MarrowickKit/Update/UpdateProgress.h"

#include <QMessageBox>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace ulv::marrowick {

namespace {

std::string joined(const std::vector<std::string>& names, const std::string& none = "") {
    if (names.empty()) return none;
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::vector<std::string> namesOf(const std::vector<Suite::App>& apps) {
    std::vector<std::string> names;
    for (const auto app : apps) names.emplace_back(Suite::name(app));
    return names;
}

const std::string shadingName(Suite::name(Suite::App::fennic));

}  // namespace

UpdateRun::Effects UpdateRun::Effects::live(
    Apps& apps, UpdateProgress& progress,
    std::function<std::optional<std::string>(const std::vector<Suite::App>&)> targetVersion) {
    Effects e;
    e.quits = [](const std::vector<Suite::App>& chosen) {
        std::map<Suite::App, std::string> present;
        for (const auto app : chosen) present[app] = SuiteFolders::present(app);
        return SuiteUpdate::quits(SuiteFolders::runningSuite(), static_cast<std::int32_t>(::getpid()), chosen, present);
    };
    e.installUnderWay = [] { return SuiteInstall::isRunning(); };
    e.shaded = [](std::function<void(std::optional<std::int64_t>)> done) { SuiteUpdater::askShadedCount(std::move(done)); };
    e.ask = askOnPanel;
    e.install = [](const std::vector<Suite::App>& chosen, const SuiteSetup::QuitPlan& plan,
                   std::function<void(std::vector<Suite::App>, std::vector<std::string>)> done) {
        SuiteInstall::run(chosen, plan, nullptr, [done = std::move(done)](SuiteInstall::Outcome outcome) {
            done(std::move(outcome.installed), std::move(outcome.problems));
        });
    };
    e.isRunning = [](std::int32_t pid) { return ProcessEnd::isRunning(pid); };
    e.launch = [&apps](Suite::App app) {
        for (const auto& managed : apps.catalogue()) {
            const auto reading = Suite::reading(managed.bundleID);
            if (reading && reading->app == app) return apps.launch(managed);
        }
    };
    e.began = [&progress, targetVersion = std::move(targetVersion)](const std::vector<Suite::App>& chosen,
                                                                    const SuiteSetup::QuitPlan& plan) {
        std::set<std::string> versions;
        if (auto version = targetVersion(chosen)) versions.insert(*version);
        progress.start(chosen, plan, versions);
    };
    e.ended = [&progress](const std::vector<Suite::App>& installed, const std::vector<std::string>& problems) {
        progress.finish(installed);
        if (problems.empty()) return;
        std::string text;
        for (const auto& problem : problems) text += (text.empty() ? "" : "\n\n") + problem;
        Activation::bringForward();
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(std::string(Suite::hubName)));
        box.setText("Some updates failed");
        box.setInformativeText(QString::fromStdString(text));
        box.exec();
    };
    e.say = [](const LogMessage& message) { log(message); };
    return e;
}

UpdateRun::UpdateRun(Effects effects) : effects_(std::move(effects)) {}

void UpdateRun::askOnPanel(const std::string& line, std::function<void()> goOn, std::function<void()> cancel) {
    auto answered = std::make_shared<bool>(false);
    auto once = [answered](std::function<void()> action) {
        return [answered, action = std::move(action)] {
            if (*answered) return;
            *answered = true;
            action();
        };
    };
    auto onCancel = once(std::move(cancel));
    AccessRequest::show(std::string(Suite::hubName), line, nullptr, "Continue", "Cancel", once(std::move(goOn)), onCancel);
    if (auto* request = AccessRequest::current()) QObject::connect(request, &QObject::destroyed, [onCancel] { onCancel(); });
}

void UpdateRun::run(const std::vector<Suite::App>& apps) {
    const auto names = joined(namesOf(apps));
    if (updating_ || effects_.installUnderWay()) {
        effects_.say(LogMessage("update: ", names, " not updated now: an update is already under way"));
        return;
    }
    if (apps.empty()) {
        effects_.say("update: none ticked: nothing updated; offered again at the next start");
        return;
    }
    effects_.say(LogMessage("update: ", names, " ticked"));
    if (!SuiteUpdate::quitsShadingApp(effects_.quits(apps))) return quitAndInstall(apps);
    updating_ = true;
    effects_.shaded([this, apps](std::optional<std::int64_t> count) { counted(apps, count); });
}

void UpdateRun::counted(const std::vector<Suite::App>& apps, std::optional<std::int64_t> count) {
    effects_.say(LogMessage("update: ", shadingName, " has ", count ? std::to_string(*count) : std::string("an unknown number of"),
                            " windows shaded"));
    const auto line = SuiteUpdate::shadingLine(count);
    if (!line) return quitAndInstall(apps);
    effects_.ask(*line, [this, apps] { quitAndInstall(apps); },
                 [this] {
                     updating_ = false;
                     effects_.say(LogMessage("update: cancelled before ", shadingName,
                                             " was quit: nothing updated; offered again at the next start"));
                 });
}

void UpdateRun::quitAndInstall(const std::vector<Suite::App>& apps) {
    updating_ = true;
    const auto plan = effects_.quits(apps);
    std::vector<std::string> running;
    for (const auto& stage : plan)
        for (const auto& quit : stage) running.emplace_back(Suite::name(quit.app));
    effects_.say(LogMessage("update: running now, to be quit and started again: ", joined(running, "none")));
    effects_.began(apps, plan);
    effects_.install(apps, plan, [this, plan](std::vector<Suite::App> installed, std::vector<std::string> problems) {
        installEnded(plan, std::move(installed), std::move(problems));
    });
}

void UpdateRun::installEnded(const SuiteSetup::QuitPlan& plan, std::vector<Suite::App> installed,
                             std::vector<std::string> problems) {
    std::vector<std::string> stillRunning;
    for (const auto& stage : plan)
        for (const auto& quit : stage)
            if (std::find(installed.begin(), installed.end(), quit.app) == installed.end() &&
                effects_.isRunning(quit.running.pid))
                stillRunning.emplace_back(Suite::name(quit.app));
    for (const auto app : SuiteUpdate::toRestart(plan, stillRunning)) {
        effects_.say(LogMessage("update: starting ", std::string(Suite::name(app)), " again"));
        effects_.launch(app);
    }
    effects_.say(LogMessage("update: done; updated ", joined(namesOf(installed), "none"), "; problems: ",
                            static_cast<std::int64_t>(problems.size())));
    updating_ = false;
    effects_.ended(installed, problems);
}

}  // namespace ulv::marrowick
