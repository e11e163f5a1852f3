// The tour's steps and hooks.
#include "FennicKit/Tour/FennicTour.h"

#include "FennicKit/App/Features.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "FeaturesSharedKit/Feature/Feature.h"

namespace ulv::FennicTour {

const QColor& accent() {
    static const QColor colour = QColor::fromRgbF(0.72f, 0.45f, 0.22f, 1.0f);
    return colour;
}

std::vector<TourStep> steps(bool shadingActive, const std::optional<std::string>& rollUp) {
    const std::string name(Suite::name(Suite::App::fennic));
    std::vector<TourStep> all;
    all.push_back(TourStep::hello("Meet " + name, "Roll a window up. Keep its title in sight and the space below it clear.",
                                  "Show Me", false));
    all.push_back(TourStep::run(askAccessibility));
    all.push_back(TourStep::point("", "Allow window control",
                                  PlaceNames::onThisDesktop(name + " needs permission to move windows. Choose Open "
                                                                   "System Settings if prompted, then turn on " +
                                                            name + " in System Settings."),
                                  std::string(accessibilityGiven)));
    all.push_back(TourStep::practiceWindow());
    if (shadingActive && rollUp) {
        all.push_back(TourStep::point(TourPlayer::practiceWindow, *rollUp, "The window will roll up into a slim bar.",
                                      std::string(shaded)));
        all.push_back(TourStep::point(stripAnchor, "Double-click the bar to roll the window down",
                                      "You can also click the chevron. The window opens wherever the bar is.",
                                      std::string(unshaded)));
    }
    all.push_back(TourStep::done(name + " is ready", "Change key combinations in Settings. For tips, click Learn More\u2026 in " +
                                                         std::string(Suite::hubName) + "."));
    return all;
}

std::vector<TourStep> steps(Features& features) {
    bool active = false;
    for (Feature* feature : features.all())
        if (feature->name() == FeatureNames::shading) active = feature->isActive();
    return steps(active, features.rollUpForTour());
}

std::shared_ptr<TourPlayer> make(Features& features) {
    const std::optional<QImage> icon = TourPlayer::appIcon();
    Features* set = &features;
    auto tour = std::make_shared<TourPlayer>([set] { return steps(*set); }, accent(), icon, "tour",
                                             UserDefaultsStore::standard());
    tour->anchor = [set](const std::string& name) -> std::optional<Rect> {
        if (name == stripAnchor) return set->lastStripFrame();
        return std::nullopt;
    };
    tour->alreadyHappened = [](const std::string& event) {
        return event == accessibilityGiven && AccessibilityAccess::isGranted() && !TestHook::isTestBuild();
    };
    tour->run = [](const std::string& action) {
        if (action == askAccessibility && !AccessibilityAccess::isGranted() && !TestHook::isTestBuild())
            AccessibilityAccess::request();
    };
    std::weak_ptr<TourPlayer> weak = tour;
    for (Feature* feature : features.all())
        feature->setTellTour([weak](const std::string& event) {
            if (auto t = weak.lock()) t->did(event);
        });
    AccessibilityAccess::whenGranted([weak] {
        if (auto t = weak.lock()) t->did(accessibilityGiven);
    });
    return tour;
}

}  // namespace ulv::FennicTour
