// Making the hub's tours and wiring them to the managed apps and the hub window.
#include "MarrowickKit/HubTour/HubTourSource.h"

#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Tours/HubTourSteps.h"
#include "MarrowickKit/Apps/Apps.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>

namespace ulv::marrowick {

namespace {

std::optional<ManagedApp> catalogueApp(Suite::App app) {
    for (const auto& managed : Catalogue::apps())
        if (managed.name == Suite::name(app)) return managed;
    return std::nullopt;
}

std::optional<QImage> hubIcon() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QIcon own = QApplication::windowIcon();
    if (own.isNull()) return std::nullopt;
    return own.pixmap(64, 64).toImage();
}

}  // namespace

HubTourSource HubTourSource::hub(Apps& apps, std::function<std::optional<Rect>(const std::string&)> switchFrame,
                                 std::function<void()> showWindow, std::function<std::optional<Rect>()> menuIconFrame) {
    Apps* managed = &apps;
    const auto statusOf = [managed](Suite::App app) -> std::optional<AppStatus> {
        const auto found = catalogueApp(app);
        if (!found) return std::nullopt;
        return managed->status(*found);
    };
    return HubTourSource{
        .gorrishInstalled = [statusOf] { const auto s = statusOf(Suite::App::gorrish); return s && s->isInstalled; },
        .isInstalled = [statusOf](Suite::App app) { const auto s = statusOf(app); return s && s->isInstalled; },
        .gorrishOn = [statusOf] { const auto s = statusOf(Suite::App::gorrish); return s && s->isOn(); },
        .menuIconFrame = std::move(menuIconFrame),
        .switchFrame = std::move(switchFrame),
        .showWindow = std::move(showWindow),
        .ended = [managed](TourOutcome outcome) { managed->hubTourEnded(outcome); },
        .finaleEnded = [managed] { managed->playNextTour(); },
    };
}

HubTour makeHubTour(HubTourSource source, SettingsStore& store, TourPlayer::Seams seams) {
    using namespace HubTourSteps;
    auto shared = std::make_shared<HubTourSource>(std::move(source));
    const QColor accent = QPalette().color(QPalette::Highlight);
    const auto icon = hubIcon();
    const auto run = [shared](const std::string& action) {
        if (action == openWindow && shared->showWindow) shared->showWindow();
    };

    auto tour = std::make_shared<TourPlayer>(
        [shared] { return steps(shared->gorrishInstalled(), shared->menuIconFrame && shared->menuIconFrame().has_value()); },
        accent, icon, std::string(tourName), store, seams);
    tour->anchor = [shared](const std::string& target) -> std::optional<Rect> {
        if (target == menuIcon) return shared->menuIconFrame ? shared->menuIconFrame() : std::nullopt;
        if (target == gorrishSwitch && shared->switchFrame)
            return shared->switchFrame(std::string(Suite::name(Suite::App::gorrish)));
        return std::nullopt;
    };
    tour->alreadyHappened = [shared](const std::string& event) { return event == gorrishOn && shared->gorrishOn(); };
    tour->run = run;
    tour->onEnd = [shared](TourOutcome outcome) {
        if (shared->ended) shared->ended(outcome);
    };

    auto finale = std::make_shared<TourPlayer>([shared] { return finaleSteps(shared->isInstalled); }, accent, icon,
                                               std::string(finaleName), store, seams);
    finale->run = run;
    finale->onEnd = [shared](TourOutcome) {
        if (shared->finaleEnded) shared->finaleEnded();
    };

    std::weak_ptr<TourPlayer> weak = tour;
    return HubTour{tour, finale, [weak](const std::string& event) {
                       if (auto player = weak.lock()) player->did(event);
                   }};
}

}  // namespace ulv::marrowick
