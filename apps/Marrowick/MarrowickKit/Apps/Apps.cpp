// The managed apps: creation, watching the running apps, notices, commands, statuses and start-up.
#include "MarrowickKit/Apps/Apps.h"

#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Setup/PermissionsPage.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickCore/Texts/LinkSentence.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>
#include <filesystem>

namespace ulv::marrowick {

Apps::Reading::Reading(Apps& apps) : apps_(apps) {
    ++apps_.readingOnceDepth_;
    if (!apps_.readThisOnce_)
        apps_.readThisOnce_.emplace();
}

Apps::Reading::~Reading() {
    if (--apps_.readingOnceDepth_ == 0)
        apps_.readThisOnce_.reset();
}

Apps::Apps(HubServices services, HubSettings& settings, Neighbours neighbours, CrashSearchFactory crashSearch,
           Options options)
    : services_(std::move(services)), settings_(settings), neighbours_(std::move(neighbours)),
      crashSearch_(std::move(crashSearch)), options_(std::move(options)) {
    MainThread::assertOn();
    suiteIsQuitting = neighbours_.folders.suiteIsQuitting;
    installsHere = [reason = neighbours_.placementReason] { return Placement::setsUpHere(reason ? reason() : std::nullopt); };
    catalogue_ = Catalogue::apps();
    auto tests = options_.testApps;
    std::stable_sort(tests.begin(), tests.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
    for (const auto& [app, bundle] : tests)
        catalogue_.push_back(app);
    keysRequests_ = neighbours_.keysRequests(*services_.clock);
    runningNow_ = processesNow();
    keysRequests_->onChange = changedOfApps();
    services_.workspace->watchRunningApps([weak = self_.weak()] {
        if (auto* self = weak.lock())
            self->runningAppsChanged(0);
    });
    // A bundle found moved, installed or gone after it was asked for shows at once.
    services_.workspace->watchLocations([weak = self_.weak()] {
        if (auto* self = weak.lock())
            self->changed();
    });
    // The looks begin now, while the rest of the hub is made.
    services_.workspace->whenLocated(workspaceLocates(), [] {});
    for (const auto& app : catalogue_) {
        // What an app says of itself is taken only from that app's own processes.
        services_.messenger->observeFrom(ControlProtocol::quittingChannel(app.bundleID), app.bundleID,
                                     [weak = self_.weak(), app](const Plist::Dictionary& info) {
                                         if (auto* self = weak.lock())
                                             self->quittingNoticed(app, info);
                                     });
        services_.messenger->observeFrom(ControlProtocol::statusChannel(app.bundleID), app.bundleID,
                                     [weak = self_.weak(), app](const Plist::Dictionary&) {
                                         if (auto* self = weak.lock())
                                             self->statusNoticed(app);
                                     });
        services_.messenger->observe(ControlProtocol::tourEndedChannel(app.bundleID),
                                     [weak = self_.weak(), app](const Plist::Dictionary& info) {
                                         if (auto* self = weak.lock())
                                             self->tourEndedNoticed(app, info);
                                     });
    }
    services_.messenger->observe(ControlProtocol::Tour::askChannel(settings_.hub()),
                                 [weak = self_.weak()](const Plist::Dictionary& info) {
                                     if (auto* self = weak.lock())
                                         self->tourAsked(info);
                                 });
}

Apps::~Apps() { self_.drop(); }

void Apps::changed() {
    if (onChange)
        onChange();
}

const ManagedApp* Apps::catalogueApp(const std::string& bundleID) const {
    for (const auto& app : catalogue_)
        if (app.bundleID == bundleID)
            return &app;
    return nullptr;
}

std::vector<AppProcess> Apps::running(const ManagedApp& app) { return services_.workspace->processes(app.bundleID); }

std::optional<Suite::App> Apps::suiteApp(const ManagedApp& app) const {
    const auto reading = Suite::reading(app.bundleID);
    return reading ? std::optional(reading->app) : std::nullopt;
}

std::vector<ManagedApp> Apps::workspaceLocates() const {
    std::vector<ManagedApp> found;
    for (const auto& app : catalogue_) {
        const bool tested = options_.testMissing.contains(app.bundleID) ||
                            std::any_of(options_.testApps.begin(), options_.testApps.end(),
                                        [&](const auto& test) { return test.first == app; }) ||
                            (neighbours_.folders.testFoldersSet() && suiteApp(app));
        if (!tested)
            found.push_back(app);
    }
    return found;
}

void Apps::whenLocated(std::function<void()> ready) { services_.workspace->whenLocated(workspaceLocates(), std::move(ready)); }

std::optional<std::string> Apps::location(const ManagedApp& app) {
    if (options_.testMissing.contains(app.bundleID))
        return std::nullopt;
    for (const auto& [test, bundle] : options_.testApps)
        if (test == app) {
            std::error_code error;
            return std::filesystem::exists(bundle, error) ? std::optional(bundle) : std::nullopt;
        }
    const auto suite = suiteApp(app);
    if (neighbours_.folders.testFoldersSet() && suite) {
        const std::string bundle = neighbours_.folders.installed(*suite);
        std::error_code error;
        return std::filesystem::exists(bundle, error) ? std::optional(bundle) : std::nullopt;
    }
    if (auto found = services_.workspace->location(app))
        return found;
    // A running copy the location rules passed over is launched only when it is the suite's own.
    const auto processes = running(app);
    if (!processes.empty() && processes.front().bundleURL &&
        services_.workspace->isSuites(*processes.front().bundleURL, app.bundleID))
        return processes.front().bundleURL;
    return std::nullopt;
}

std::optional<std::string> Apps::shownLocation(const ManagedApp& app) {
    if (auto found = location(app))
        return found;
    if (options_.testMissing.contains(app.bundleID))
        return std::nullopt;
    const auto processes = running(app);
    if (!processes.empty() && processes.front().bundleURL)
        return processes.front().bundleURL;
    return std::nullopt;
}

std::map<std::int32_t, AppProcess> Apps::processesNow() {
    std::map<std::int32_t, AppProcess> now;
    for (const auto& app : catalogue_)
        for (auto& process : running(app))
            now.insert_or_assign(process.pid, process);
    return now;
}

void Apps::runningAppsChanged(int looks) {
    MainThread::assertOn();
    auto now = processesNow();
    const auto pidsOf = [](const std::map<std::int32_t, AppProcess>& table) {
        std::set<std::int32_t> pids;
        for (const auto& [pid, process] : table)
            pids.insert(pid);
        return pids;
    };
    if (pidsOf(now) == pidsOf(runningNow_))
        return;
    std::vector<AppProcess> gone;
    for (const auto& [pid, process] : runningNow_)
        if (!now.contains(pid))
            gone.push_back(process);
    if (looks < unlistedLooks) {
        for (const auto& process : gone) {
            if (!services_.workspace->exists(process.pid))
                continue;
            // Off the application list but not ended yet: its end is judged once it has really gone.
            services_.clock->after(unlistedLook, [weak = self_.weak(), looks] {
                if (auto* self = weak.lock())
                    self->runningAppsChanged(looks + 1);
            });
            return;
        }
    }
    std::vector<AppProcess> started;
    for (const auto& [pid, process] : now)
        if (!runningNow_.contains(pid))
            started.push_back(process);
    runningNow_ = now;
    const auto stillRuns = [&](const std::string& bundleID) {
        return std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry.second.bundleID == bundleID; });
    };
    std::set<std::string> goneIDs;
    for (const auto& process : gone) {
        goneIDs.insert(process.bundleID);
        toldIcon_.erase(process.bundleID);
        hubMenu().forget(process.bundleID);
    }
    for (const auto& bundleID : goneIDs) {
        if (stillRuns(bundleID))
            continue;
        const auto waited = waiting_.find(bundleID);
        if (waited == waiting_.end())
            continue;
        // Named as the catalogue names it: the identifier's last part is the flavor's in a development suite.
        const auto* app = catalogueApp(bundleID);
        const auto dot = bundleID.rfind('.');
        const std::string who = app ? app->name
                                : dot == std::string::npos ? std::string("an app")
                                                           : bundleID.substr(dot + 1);
        services_.say(LogMessage(who, " went before it listened: ", std::string(ControlProtocol::rawValue(waited->second)),
                                 ", which waited for it, is dropped"));
        waiting_.erase(waited);
    }
    const bool tourWent = tours().appsWent(goneIDs);
    if (goings_)
        for (const auto& [pid, process] : now)
            goings().crashes.erase(process.bundleID);
    for (const auto& process : started)
        if (const auto* app = catalogueApp(process.bundleID))
            if (changeOn([&](AppsOn& on) { on.started(process.bundleID); }))
                services_.say(LogMessage(app->name, " started: it is on"));
    for (const auto& process : gone)
        if (const auto* app = catalogueApp(process.bundleID))
            goings().went(*app, process.pid, process.bundle());
    if (tourWent)
        tours().playNext();
    for (const auto& bundleID : goneIDs) {
        if (stillRuns(bundleID))
            continue;
        const auto* app = catalogueApp(bundleID);
        keysRequests_->appWent(bundleID, app ? app->name : bundleID);
    }
    changed();
}

void Apps::quittingNoticed(const ManagedApp& app, const Plist::Dictionary& userInfo) {
    goings().quitSaid[app.bundleID] =
        Goings::QuitSaid{services_.clock->now(), ControlProtocol::Quitting::isNotTheUsers(Plist(userInfo))};
}

void Apps::statusNoticed(const ManagedApp& app) {
    MainThread::assertOn();
    const auto waited = waiting_.find(app.bundleID);
    if (waited != waiting_.end()) {
        const auto command = waited->second;
        waiting_.erase(waited);
        send(command, app);
    }
    matchIcon(app);
    gathering().statusChanged(app);
    askForMenu(app);
    tours().playNext();
    hubMenu().refreshOpenMenu(app.bundleID);
    changed();
}

void Apps::tourEndedNoticed(const ManagedApp& app, const Plist::Dictionary& userInfo) {
    if (offersRestart) {
        const auto need = PermissionsPage::restartOffered(suiteApp(app), status(app).screenRecording);
        if (need && restartOffered_.insert(app.bundleID).second) {
            services_.say(LogMessage(app.name, " asked for screen recording in its tour: its restart is offered"));
            Plist::Dictionary kept;
            const auto outcome = userInfo.find(ControlProtocol::Tour::outcome);
            if (outcome != userInfo.end() && outcome->second.isText())
                kept.emplace(std::string(ControlProtocol::Tour::outcome), outcome->second);
            offersRestart(*need, app, [weak = self_.weak(), app, kept] {
                if (auto* self = weak.lock())
                    self->tours().appTourEnded(app, kept);
            });
            return;
        }
    }
    tours().appTourEnded(app, userInfo);
}

void Apps::tourAsked(const Plist::Dictionary& userInfo) {
    const auto named = userInfo.find(ControlProtocol::Tour::bundleID);
    if (named == userInfo.end() || !named->second.asText())
        return;
    if (const auto* app = catalogueApp(*named->second.asText()))
        tours().take(*app);
}

void Apps::send(ControlProtocol::Command command, const ManagedApp& app, const Plist::Dictionary& values,
                CommandSender::Reply done) {
    if (!ControlProtocol::isLinked(command)) {
        services_.messenger->post(ControlProtocol::channel(app.bundleID), std::string(ControlProtocol::rawValue(command)));
        return;
    }
    services_.sender->send(SuiteCommand(command, values), app.bundleID,
                           [weak = self_.weak(), command, app, done = std::move(done)](LinkResult result) {
                               if (auto* self = weak.lock())
                                   self->linkAnswered(command, app, result);
                               if (done)
                                   done(std::move(result));
                           });
}

void Apps::linkAnswered(ControlProtocol::Command command, const ManagedApp& app, const LinkResult& result) {
    const auto* failure = std::get_if<LinkFailure>(&result);
    if (failure && command != ControlProtocol::Command::menu)
        services_.say(LogMessage(std::string(ControlProtocol::rawValue(command)), " to ", app.name, ": ",
                                 LinkSentence::of(*failure, app.name)));
}

void Apps::askForMenu(const ManagedApp& app) {
    // One request for a menu in flight per app: its answer serves every ask made meanwhile.
    if (askingForMenu_.contains(app.bundleID) || !status(app).isRunning)
        return;
    askingForMenu_.insert(app.bundleID);
    send(ControlProtocol::Command::menu, app, {}, [weak = self_.weak(), app](LinkResult result) {
        if (auto* self = weak.lock()) {
            self->askingForMenu_.erase(app.bundleID);
            self->menuAnswered(app, result);
        }
    });
}

void Apps::menuAnswered(const ManagedApp& app, const LinkResult& result) {
    const auto* reply = std::get_if<SuiteReply>(&result);
    if (!reply)
        return;
    const auto values = reply->values();
    const auto items = values.find(ControlProtocol::Menu::items);
    const auto snapshot = items == values.end() ? std::nullopt : MenuSnapshot::fromPlist(&items->second);
    if (hubMenu().took(snapshot, app))
        changed();
}

void Apps::matchIcon(const ManagedApp& app) {
    const bool hidden = settings_.iconsHidden();
    if (!options_.matchesIcons)
        return;
    const auto told = toldIcon_.find(app.bundleID);
    if (told != toldIcon_.end() && told->second == hidden)
        return;
    const AppStatus said = status(app);
    if (!said.isRunning || !said.understandsCommands())
        return;
    if (said.iconHidden ? *said.iconHidden != hidden : hidden) {
        toldIcon_[app.bundleID] = hidden;
        send(hidden ? ControlProtocol::Command::hideIcon : ControlProtocol::Command::showIcon, app);
    }
}

Apps::Saved Apps::readSaved(const ManagedApp& app) {
    if (readThisOnce_) {
        const auto found = readThisOnce_->find(app.bundleID);
        if (found != readThisOnce_->end())
            return found->second;
    }
    Saved saved{services_.said->said(app.bundleID), shownLocation(app).has_value()};
    if (readThisOnce_)
        readThisOnce_->insert_or_assign(app.bundleID, saved);
    return saved;
}

AppStatus Apps::status(const ManagedApp& app) {
    const Saved saved = readSaved(app);
    const bool isRunning = saved.installed && !running(app).empty();
    AppStatus status = AppStatus::read(app.bundleID, saved.installed, isRunning, saved.values);
    if (isRunning)
        status.menu = hubMenu().snapshot(app.bundleID);
    if (goings_) {
        const auto crash = goings_->crashes.find(app.bundleID);
        if (crash != goings_->crashes.end())
            status.crashedAt = crash->second.at;
        const auto asked = goings_->quitAsked.find(app.bundleID);
        if (isRunning && asked != goings_->quitAsked.end())
            status.quitting = services_.clock->now().since(asked->second) >= quitTimeout ? AppStatus::Quitting::overdue
                                                                                         : AppStatus::Quitting::asked;
    }
    return status;
}

bool Apps::changeOn(const std::function<void(AppsOn&)>& change) {
    if (!on_)
        return false;
    AppsOn changedOn = *on_;
    change(changedOn);
    if (changedOn == *on_)
        return false;
    on_ = changedOn;
    settings_.setAppsOn(on_->saved());
    return true;
}

std::function<std::optional<std::string>(Suite::App)> Apps::whereAppsAre() {
    return [weak = self_.weak()](Suite::App wanted) -> std::optional<std::string> {
        auto* self = weak.lock();
        if (!self)
            return std::nullopt;
        for (const auto& app : self->catalogue_)
            if (self->suiteApp(app) == wanted)
                return self->services_.workspace->location(app);
        return std::nullopt;
    };
}

void Apps::answerWhereAppsAre() { neighbours_.folders.answerFound(whereAppsAre()); }

void Apps::startUp() {
    MainThread::assertOn();
    answerWhereAppsAre();
    std::set<std::string> runningIDs;
    for (const auto& [pid, process] : runningNow_)
        if (catalogueApp(process.bundleID))
            runningIDs.insert(process.bundleID);
    on_ = AppsOn::make(settings_.appsOn(), runningIDs);
    settings_.setAppsOn(on_->saved());
    const auto toLaunch = on_->toLaunch(runningIDs);
    for (const auto& app : catalogue_)
        if (toLaunch.contains(app.bundleID)) {
            services_.say(LogMessage(app.name, " is on but not running: started with the hub"));
            open(app);
        }
    for (const auto& app : catalogue_)
        if (runningIDs.contains(app.bundleID))
            askForMenu(app);
    services_.workspace->watchPowerOff([weak = self_.weak()] {
        auto* self = weak.lock();
        if (!self)
            return;
        self->goings().leaving = true;
        self->services_.clock->after(leavingFor, [weak] {
            if (auto* self = weak.lock())
                self->goings().leaving = false;
        });
    });
    services_.clock->after(iconsAfterStartUp, [weak = self_.weak()] {
        auto* self = weak.lock();
        if (!self)
            return;
        self->toldIcon_.clear();
        for (const auto& app : self->catalogue_)
            self->matchIcon(app);
    });
}

// The callbacks every owned object gets: each holds the managed apps weakly and, once they are gone,
// answers a status that is neither installed nor running, sends nothing and announces nothing.
std::function<AppStatus(const ManagedApp&)> Apps::statusOfApps() {
    return [weak = self_.weak()](const ManagedApp& app) {
        auto* self = weak.lock();
        return self ? self->status(app) : AppStatus{};
    };
}

std::function<std::optional<Suite::App>(const ManagedApp&)> Apps::suiteAppOfApps() {
    return [weak = self_.weak()](const ManagedApp& app) {
        auto* self = weak.lock();
        return self ? self->suiteApp(app) : std::nullopt;
    };
}

std::function<void(ControlProtocol::Command, const ManagedApp&, CommandSender::Reply)> Apps::sendByApps() {
    return [weak = self_.weak()](ControlProtocol::Command command, const ManagedApp& app, CommandSender::Reply done) {
        if (auto* self = weak.lock())
            self->send(command, app, {}, std::move(done));
    };
}

std::function<void()> Apps::changedOfApps() {
    return [weak = self_.weak()] {
        if (auto* self = weak.lock())
            self->changed();
    };
}

Goings& Apps::goings() {
    if (!goings_) {
        const auto weak = self_.weak();
        Goings::Source source{
            statusOfApps(),
            [weak](const ManagedApp& app) {
                auto* self = weak.lock();
                return self && !self->running(app).empty();
            },
            suiteAppOfApps(),
            [weak](const std::function<void(AppsOn&)>& change) {
                auto* self = weak.lock();
                return self && self->changeOn(change);
            },
            [weak](const ManagedApp& app) {
                if (auto* self = weak.lock())
                    self->open(app);
            },
            [send = sendByApps()](ControlProtocol::Command command, const ManagedApp& app) { send(command, app, nullptr); },
            [weak] {
                auto* self = weak.lock();
                return self && self->suiteIsQuitting && self->suiteIsQuitting();
            },
            changedOfApps(),
        };
        goings_ = std::make_unique<Goings>(std::move(source), services_.clock, crashSearch_, services_.say);
    }
    return *goings_;
}

TourQueue& Apps::tours() {
    if (!tours_) {
        const auto weak = self_.weak();
        TourQueue::Source source{
            catalogue_,
            statusOfApps(),
            sendByApps(),
            [weak](const ManagedApp& app) {
                auto* self = weak.lock();
                if (!self)
                    return;
                self->services_.said->leaveTourReset(app.bundleID);
                if (self->readThisOnce_)
                    self->readThisOnce_->erase(app.bundleID);
            },
            [weak](const ManagedApp& app) {
                if (auto* self = weak.lock())
                    self->setActive(true, app);
            },
        };
        tours_ = neighbours_.tours(std::move(source), *services_.clock);
    }
    return *tours_;
}

HubMenu& Apps::hubMenu() {
    if (!hubMenu_) {
        const auto weak = self_.weak();
        const auto calling = [weak](void (Apps::*operation)(const ManagedApp&)) {
            return [weak, operation](const ManagedApp& app) {
                if (auto* self = weak.lock())
                    (self->*operation)(app);
            };
        };
        HubMenu::Source source{
            catalogue_,
            statusOfApps(),
            calling(&Apps::openSettings),
            calling(&Apps::quit),
            [weak](const ManagedApp& app) {
                if (auto* self = weak.lock())
                    self->setActive(true, app);
            },
            calling(&Apps::showCrashReport),
            [weak](const ManagedApp& app, const std::vector<std::int64_t>& path, const std::string& title) {
                if (auto* self = weak.lock())
                    self->chooseMenuItem(app, path, title);
            },
        };
        hubMenu_ = neighbours_.hubMenu(std::move(source));
    }
    return *hubMenu_;
}

KeptCurrent& Apps::keptCurrent() {
    if (!keptCurrent_) {
        const auto weak = self_.weak();
        KeptCurrent::Source source{
            [weak] {
                if (auto* self = weak.lock())
                    self->askForReports();
            },
            [weak](const std::function<void()>& block) {
                if (auto* self = weak.lock())
                    self->readingOnce([&] {
                        block();
                        return 0;
                    });
            },
        };
        keptCurrent_ = neighbours_.keptCurrent(std::move(source), *services_.clock);
    }
    return *keptCurrent_;
}

GatherWindows& Apps::gathering() {
    if (!gathering_) {
        GatherWindows::Source source{
            catalogue_,
            suiteAppOfApps(),
            statusOfApps(),
            sendByApps(),
            changedOfApps(),
        };
        gathering_ = std::make_unique<GatherWindows>(std::move(source), services_.clock, services_.say);
    }
    return *gathering_;
}

}  // namespace ulv::marrowick
