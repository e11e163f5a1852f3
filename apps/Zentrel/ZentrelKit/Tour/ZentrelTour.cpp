// The tour's steps and its wiring to the controller, the permission and the calculator.
#include "ZentrelKit/Tour/ZentrelTour.h"

#include "ZentrelKit/Controller/Controller.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/Apps/AppIdentity.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/WindowRequests.h"

#include <QWidget>

#include <set>

namespace ulv::zentrel::ZentrelTour {

const std::vector<std::string>& calculatorEntries(bool testBuild) {
    static const std::vector<std::string> desktop{
        "org.gnome.Calculator.desktop", "mate-calc.desktop",       "org.kde.kcalc.desktop",
        "galculator.desktop",           "qalculate-gtk.desktop",   "qalculate-qt.desktop",
        "xcalc.desktop",
    };
    static const std::vector<std::string> tests{"com.quembly.livetests.Calculator.desktop"};
    return testBuild ? tests : desktop;
}

std::optional<Calculator> calculator(bool testBuild) {
    const auto catalogue = AppCatalogue::current();
    for (const std::string& id : calculatorEntries(testBuild))
        if (const DesktopEntry* entry = catalogue->byID(id)) return Calculator{entry->id, entry->name};
    return std::nullopt;
}

const QColor& accent() {
    static const QColor colour = QColor::fromRgbF(0.85f, 0.36f, 0.56f, 1.0f);
    return colour;
}

std::vector<TourStep> steps(const Settings& settings, const std::string& calculatorName) {
    const std::string name(Suite::name(Suite::App::zentrel));
    const SuiteKeys::Keys keys = settings.currentKeys();
    const std::string keysTitle =
        settings.shortcutInUse() ? "Press " + keys.display() + ", keep holding " + SuiteKeys::shown(keys.modifiers) + " and move the pointer"
                                 : "Hold these keys and move the pointer";
    return {
        TourStep::hello("Meet " + name, "Draw where. Type what. A new window opens in the box you draw.", "Show Me", false),
        TourStep::run(askAccessibility),
        TourStep::point("", "Allow key detection",
                        name + " needs permission to detect your keys. Choose Open System Settings if prompted, then turn on " +
                            name + " in System Settings.",
                        std::string(accessibilityGiven)),
        TourStep::run(switchOn),
        TourStep::keys(keys.modifiers, keysTitle, "The box starts at the pointer. Release the keys when the size looks right.",
                       boxDrawn),
        TourStep::point("launcher", "Type " + calculatorName + " and press Return",
                        calculatorName + " will open in the box you drew.", std::string(appLaunched)),
        TourStep::done(name + " is ready",
                       "Change key combinations in Settings. For tips, click Learn More\u2026 in " + std::string(Suite::hubName) + "."),
    };
}

namespace {

// Asks every running copy of the calculator to quit, as closing its windows asks, so that it may
// still ask to keep what it holds.
void quitCalculator(const Calculator& calculator) {
    std::set<std::int32_t> pids;
    for (const auto& running : AppIdentities::runningAs(AppIdentity::desktopEntry(calculator.id))) pids.insert(running.pid);
    if (pids.empty()) return;
    for (std::size_t copy = 0; copy < pids.size(); ++copy) log(LogMessage("the tour quits Calculator, to open it in the box"));
    for (const ListedWindow& w : WindowList::all())
        if (pids.contains(w.pid)) WindowRequests::close(w.number);
}

}  // namespace

std::shared_ptr<TourPlayer> make(Controller& controller) {
    Controller* c = &controller;
    const bool testBuild = TestHook::isTestBuild();
    auto tour = std::make_shared<TourPlayer>(
        [c, testBuild] {
            const auto calc = calculator(testBuild);
            return steps(c->settings(), calc ? calc->name : "Calculator");
        },
        accent(), TourPlayer::appIcon(), "tour", UserDefaultsStore::standard());
    tour->anchor = [c](const std::string& target) -> std::optional<Rect> {
        if (target != "launcher" || !c->launcher().isOpen() || !c->launcher().panel()) return std::nullopt;
        const QRect frame = c->launcher().panel()->frameGeometry();
        return Rect(frame.x(), frame.y(), frame.width(), frame.height());
    };
    tour->alreadyHappened = [testBuild](const std::string& event) {
        return event == accessibilityGiven && AccessibilityAccess::isGranted() && !testBuild;
    };
    tour->run = [c, testBuild](const std::string& action) {
        if (action == askAccessibility) {
            if (!AccessibilityAccess::isGranted() && !testBuild) AccessibilityAccess::request();
        } else if (action == switchOn) {
            if (!c->isOn()) c->setOn(true);
            if (!testBuild)
                if (const auto calc = calculator(false)) quitCalculator(*calc);
        }
    };
    tour->escapeIsTheApps = [c] { return c->launcher().isOpen(); };
    controller.tour = tour;
    std::weak_ptr<TourPlayer> weak = tour;
    AccessibilityAccess::whenGranted([weak] { accessGiven(weak.lock()); });
    return tour;
}

void accessGiven(const std::shared_ptr<TourPlayer>& tour) {
    if (tour) tour->did(accessibilityGiven);
}

}  // namespace ulv::zentrel::ZentrelTour
