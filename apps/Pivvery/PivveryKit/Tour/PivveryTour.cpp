// The tour's steps, its switches and its wiring to the controller.
#include "PivveryKit/Tour/PivveryTour.h"

#include "PivveryKit/Controller/Controller.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"

namespace ulv::pivvery {

TourSwitches& TourSwitches::shared() {
    static TourSwitches one;
    return one;
}

void TourSwitches::switchOn(Settings& s) {
    if (!before_) before_ = Before{s.enabled(), s.highlightOn(), s.clicksOn()};
    if (!s.enabled()) s.setEnabled(true);
    if (!s.highlightOn()) s.setHighlightOn(true);
    if (!s.clicksOn()) s.setClicksOn(true);
}

void TourSwitches::restore(TourOutcome after, Settings& s) {
    if (after == TourOutcome::later || !before_) return;
    const Before was = *std::exchange(before_, std::nullopt);
    if (s.enabled() != was.enabled) s.setEnabled(was.enabled);
    if (s.highlightOn() != was.highlightOn) s.setHighlightOn(was.highlightOn);
    if (s.clicksOn() != was.clicksOn) s.setClicksOn(was.clicksOn);
}

namespace PivveryTour {

const QColor& accent() {
    static const QColor colour = QColor::fromRgbF(0.88f, 0.66f, 0.12f, 1.0f);
    return colour;
}

std::vector<TourStep> steps(bool hideWhenStill) {
    const std::string name(Suite::name(Suite::App::pivvery));
    return {
        TourStep::hello("Meet " + name, "Make every move easy to follow. Highlight the pointer and clicks.", "Show Me", false),
        TourStep::run(switchOn),
        TourStep::point("", "Move the pointer",
                        hideWhenStill ? "The highlight tracks the pointer. It fades after a pause when the pointer stops."
                                      : "The highlight tracks the pointer.",
                        std::string(pointerMoved)),
        TourStep::point("", "Click outside this card", "A ripple marks the spot so others can follow along.",
                        std::string(clicked)),
        TourStep::done(name + " is ready", "Adjust the colors and size in Settings."),
    };
}

std::shared_ptr<TourPlayer> make(Controller& controller) {
    const std::optional<QImage> icon = TourPlayer::appIcon();
    Settings* s = &controller.settings();
    auto tour = std::make_shared<TourPlayer>([s] { return steps(s->hideWhenStill()); }, accent(), icon, "tour",
                                             UserDefaultsStore::standard());
    tour->run = [s](const std::string& action) {
        if (action == switchOn) TourSwitches::shared().switchOn(*s);
    };
    tour->onEnd = [s](TourOutcome outcome) { TourSwitches::shared().restore(outcome, *s); };
    std::weak_ptr<TourPlayer> weak = tour;
    controller.tellTour = [weak](const std::string& event, Point at) {
        auto t = weak.lock();
        if (!t) return;
        // A click on the card is the card's own, not the one the step asks for.
        if (event == clicked && t->covers(Screens::topLeft(at))) return;
        t->did(event);
    };
    return tour;
}

}  // namespace PivveryTour
}  // namespace ulv::pivvery
