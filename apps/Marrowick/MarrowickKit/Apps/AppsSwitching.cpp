// The managed apps' switching, settings, permission prompts, tours, reports, icons, menus and Gather
// Windows, as the hub's windows and its status menu call them.
#include "MarrowickKit/Apps/Apps.h"

#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "MarrowickCore/Menu/HubMenuRow.h"
#include "MarrowickCore/Status/Plan.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::marrowick {

void Apps::askForAccess(const ManagedApp& app, ControlProtocol::Command by) {
    if (!running(app).empty()) {
        const auto waited = waiting_.find(app.bundleID);
        if (waited != waiting_.end()) {
            waited->second = by;
            waitUntilListening(app, by);
            return;
        }
        send(by, app);
        return;
    }
    if (!location(app))
        return;
    goings().quitAsked.erase(app.bundleID);
    launch(app, by);
}

void Apps::setActive(bool on, const ManagedApp& app) {
    if (on && goings().quitAsked.erase(app.bundleID) > 0 && !running(app).empty()) {
        services_.say(LogMessage(app.name, " switched on while it was asked to quit: its quit is withdrawn"));
        changeOn([&](AppsOn& set) { set.started(app.bundleID); });
    }
    const Step step = Plan::setActive(on, status(app));
    switch (step.kind) {
    case Step::Kind::send:
        send(*step.command, app);
        break;
    case Step::Kind::launchThenSend:
        launch(app, *step.command);
        break;
    case Step::Kind::launch:
        open(app);
        break;
    case Step::Kind::nothing:
        break;
    }
}

void Apps::switchOn(const ManagedApp& app) {
    auto& waiting = tours().toursWaiting;
    if (std::find(waiting.begin(), waiting.end(), app.bundleID) == waiting.end())
        waiting.push_back(app.bundleID);
    if (suiteApp(app) == Suite::App::gorrish && tours().hub.did)
        tours().hub.did("gorrish-on");
    const AppStatus said = status(app);
    if (said.isRunning) {
        setActive(true, app);
        openSettings(app);
        return;
    }
    if (Plan::setActive(true, said).kind == Step::Kind::launch) {
        goings().quitAsked.erase(app.bundleID);
        openSettings(app);
        return;
    }
    setActive(true, app);
}

void Apps::openSettings(const ManagedApp& app) {
    const AppStatus said = status(app);
    services_.workspace->handOver(app.bundleID);
    if (!said.isRunning) {
        launch(app, ControlProtocol::Command::settings);
    } else if (said.understandsCommands()) {
        send(ControlProtocol::Command::settings, app);
    } else if (const auto bundle = location(app)) {
        // An app opened again while it runs shows its settings.
        services_.workspace->openApplication(*bundle, {}, [](std::optional<std::string>) {});
    }
}

void Apps::playNextTour() { tours().playNext(); }

void Apps::takeTour(const ManagedApp& app) { tours().take(app); }

void Apps::askForReports() {
    MainThread::assertOn();
    for (const auto& app : catalogue_) {
        if (!status(app).isRunning)
            continue;
        send(ControlProtocol::Command::report, app);
        askForMenu(app);
    }
}

void Apps::setIconsHidden(bool hidden) {
    MainThread::assertOn();
    for (const auto& app : catalogue_) {
        if (!status(app).isRunning)
            continue;
        toldIcon_[app.bundleID] = hidden;
        send(hidden ? ControlProtocol::Command::hideIcon : ControlProtocol::Command::showIcon, app);
    }
}

void Apps::chooseMenuItem(const ManagedApp& app, const std::vector<std::int64_t>& path, const std::string& title) {
    if (path.size() == 1 && title == MenuBar::quitTitle) {
        // The app's own Quit would leave the hub thinking the user turned it off behind its back.
        services_.say(LogMessage("menu: ", app.name, "'s Quit chosen from the hub's menu"));
        quit(app);
        return;
    }
    services_.say(LogMessage("menu: ", app.name, "'s ", privately(title), " chosen from the hub's menu"));
    services_.workspace->handOver(app.bundleID);
    Plist::Array indexes;
    for (const auto index : path)
        indexes.emplace_back(index);
    send(ControlProtocol::Command::menuChoose, app,
         {{std::string(ControlProtocol::MenuChoose::path), Plist(indexes)},
          {std::string(ControlProtocol::MenuChoose::title), Plist(title)}});
}

std::optional<ManagedApp> Apps::gatherer() { return gathering().gatherer(); }

std::optional<std::string> Apps::gatherNote() { return gathering().note(); }

std::optional<std::string> Apps::gatherUnavailable() { return gathering().unavailable(); }

void Apps::gatherWindows() { gathering().gather(); }

}  // namespace ulv::marrowick

namespace ulv::marrowick {

void Apps::keepCurrent(const void* owner, std::function<bool()> isSeen, std::function<void()> redraw) {
    keptCurrent().windows.insert_or_assign(owner, KeptCurrent::Window{std::move(isSeen), std::move(redraw)});
    askForReports();
    keptCurrent().scheduleLook();
}

void Apps::stopKeepingCurrent(const void* owner) { keptCurrent().windows.erase(owner); }

void Apps::endSetupWatch() { stopKeepingCurrent(&setupWatch_); }

void Apps::use(const HubTour& hubTour) {
    using TourPtr = std::shared_ptr<Tour>;
    const auto shows = [](TourPtr tour) { return [tour] { return tour && tour->isShowing(); }; };
    const auto plays = [](TourPtr tour) {
        return [tour] {
            if (tour)
                tour->play();
        };
    };
    const auto resets = [](TourPtr tour) {
        return [tour] {
            if (tour)
                tour->reset();
        };
    };
    tours().hub = TourQueue::HubTours{shows(hubTour.tour),   shows(hubTour.finale),  plays(hubTour.tour),
                                      plays(hubTour.finale), resets(hubTour.tour), resets(hubTour.finale),
                                      hubTour.did};
}

void Apps::playHubTour() { tours().playHubTour(); }

void Apps::playFinale() {
    auto& queue = tours();
    const bool hubTourShows = queue.hub.tourIsShowing && queue.hub.tourIsShowing();
    const bool finaleShows = queue.hub.finaleIsShowing && queue.hub.finaleIsShowing();
    if (!queue.tourShowing && !hubTourShows && !finaleShows && queue.hub.playFinale)
        queue.hub.playFinale();
    else
        queue.finaleWaiting = true;
}

void Apps::hubTourEnded(TourOutcome outcome) { tours().hubTourEnded(outcome); }

void Apps::resetTours() { tours().resetAll(); }

void Apps::forgetAppsTours() { tours().forgetAppsTours(); }

std::vector<QAction*> Apps::statusMenuItems() {
    return readingOnce([&] { return hubMenu().items(); });
}

bool Apps::hasOwnItems(const MenuSnapshot& snapshot) {
    static const HubMenuRows::Footer footer{std::string(MenuBar::settingsTitle), std::string(MenuBar::hubSettingsTitle()),
                                           std::string(MenuBar::quitTitle)};
    return HubMenuRows::hasOwnItems(snapshot, footer);
}

}  // namespace ulv::marrowick
