// The tour's steps and its wiring to the controller.
#include "OrrelanKit/Tour/OrrelanTour.h"

#include "OrrelanKit/Controller/Controller.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"

namespace ulv::orrelan::OrrelanTour {

const QColor& accent() {
    static const QColor colour = QColor::fromRgbF(0.13f, 0.52f, 0.70f, 1.0f);
    return colour;
}

std::vector<TourStep> steps(const Shortcut& shortcut) {
    const std::string name(Suite::name(Suite::App::orrelan));
    return {
        TourStep::hello("Meet " + name, "Turn the wheel to find a window on this desktop.", "Show Me", false),
        TourStep::point("", "Press " + shortcut.keys().display() + ".",
                        "Turn the wheel with Tab or the Left and Right Arrow keys. Type to filter by app or window title. "
                        "Double-click a window to switch to it.",
                        std::string(focused)),
        TourStep::done(name + " is ready", "Choose your own shortcut in Settings."),
    };
}

std::shared_ptr<TourPlayer> make(Controller& controller) {
    const std::optional<QImage> icon = TourPlayer::appIcon();
    Settings* settings = &controller.settings();
    auto tour = std::make_shared<TourPlayer>([settings] { return steps(settings->shortcut()); }, accent(), icon, "tour",
                                             UserDefaultsStore::standard());
    std::weak_ptr<TourPlayer> weak = tour;
    controller.onEvent = [weak](const std::string& event) {
        if (auto t = weak.lock()) t->did(event);
    };
    return tour;
}

}  // namespace ulv::orrelan::OrrelanTour
