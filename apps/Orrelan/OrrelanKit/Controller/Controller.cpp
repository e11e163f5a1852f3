// The controller's start, the show shortcut with its Shift variant and stand-down, the first
// opening's questions, the Screen Recording asks, and what it tells the hub and the status menu.
#include "OrrelanKit/Controller/Controller.h"

#include "OrrelanKit/Source/StandInWindows.h"

#include "CommonCore/Desktop/AccessAsking.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "Platform/MainLoop/MainThread.h"

#include <QMetaObject>
#include <QTimer>

namespace ulv::orrelan {

namespace {

std::string appName() { return std::string(Suite::name(Suite::App::orrelan)); }

// The key code of Tab, which the menu writes as its own key.
constexpr std::int64_t tabKeyCode = 48;

}  // namespace

Controller::Controller(SettingsStore& defaults, Seams seams)
    : seams_(std::move(seams)), settings_(defaults), hotKey_(seams_.registerKey) {
    auto weak = self_.weak();
    source_ = seams_.source(seams_.testBuild, [](const std::string& text) { log(LogMessage("stand-in: " + text)); });
    standIns_ = dynamic_cast<StandInWindows*>(source_.get());
    wheel_ = seams_.wheel(*source_, settings_);
    wheel_->setOnEvent([weak](const std::string& event) {
        if (auto* c = weak.lock()) c->onEvent(event);
    });
    wheel_->setHotKeys([weak](std::int64_t keyCode, int modifiers) {
        auto* c = weak.lock();
        return c && c->hotKeyPressed(keyCode, modifiers);
    });
}

Controller::~Controller() { self_.drop(); }

void Controller::start() {
    MainThread::assertOn();
    auto weak = self_.weak();
    settingsWindow_ = std::make_unique<SettingsWindowController>(settings_);
    settings_.onKeysChanged = [weak] {
        auto* c = weak.lock();
        if (!c) return;
        c->registerShortcut();
        c->changed();
        c->settingsWindow_->refresh();
    };
    settings_.onChange = [weak] {
        if (auto* c = weak.lock()) c->settingsWindow_->refresh();
    };
    settingsWindow_->onAllowPictures = [weak] {
        auto* c = weak.lock();
        if (c && !c->source_->canPicture() && !c->seams_.testBuild) c->offerPictures(false);
    };
    KeysRecording::standDown([weak](bool standingDown) {
        if (auto* c = weak.lock()) c->standDown(standingDown);
    });
    registerShortcut();
    source_->start();
    log(LogMessage(Launched::line(AccessibilityAccess::isGranted(), launchExtra())));
}

std::string Controller::launchExtra() const {
    const bool registered = !hotKey_.holding.empty() && !hotKey_.refused;
    return "shortcut " + settings_.shortcut().keys().display() + " registered=" + (registered ? "true" : "false");
}

void Controller::listenToTests() {
    if (TestHook::isOn()) log(LogMessage("test hook enabled"));
}

void Controller::registerShortcut() {
    const Shortcut shortcut = settings_.shortcut();
    hotKey_.holding.clear();
    hotKey_.refused = false;
    if (wantsHotKeys()) {
        auto weak = self_.weak();
        if (auto key = hotKey_.registerKey(shortcut.keyCode, shortcut.modifiers, [weak] {
                if (auto* c = weak.lock()) c->show(true);
            })) {
            hotKey_.refused = !key->isRegistered;
            hotKey_.holding.push_back(std::move(key->hotKey));
        }
        // A refused turn-back key is not reported: the shortcut itself still opens and turns.
        if ((shortcut.modifiers & SuiteKeys::shift) == 0) {
            if (auto key = hotKey_.registerKey(shortcut.keyCode, shortcut.modifiers | SuiteKeys::shift, [weak] {
                    if (auto* c = weak.lock()) c->turnBack();
                }))
                hotKey_.holding.push_back(std::move(key->hotKey));
        }
    }
    if (hotKey_.isStandingDown) return;
    if (settingsWindow_)
        settingsWindow_->setShortcutProblem(
            hotKey_.refused ? std::optional<std::string>("Another app or Linux already uses " + shortcut.keys().display() +
                                                         ". Choose another shortcut.")
                            : std::nullopt);
}

void Controller::standDown(bool standingDown) {
    if (standingDown) {
        hotKey_.isStandingDown = true;
        hotKey_.holding.clear();
        return;
    }
    hotKey_.isStandingDown = false;
    registerShortcut();
}

bool Controller::wantsHotKeys() const { return settings_.enabled() && !seams_.testBuild && !hotKey_.isStandingDown; }

bool Controller::hotKeyPressed(std::int64_t keyCode, int modifiers) {
    MainThread::assertOn();
    const Shortcut shortcut = settings_.shortcut();
    if (!wantsHotKeys() || keyCode != shortcut.keyCode) return false;
    const int own = shortcut.modifiers & SuiteKeys::modifiers;
    if (modifiers == own) {
        show(true);
        return true;
    }
    if ((own & SuiteKeys::shift) == 0 && modifiers == (own | SuiteKeys::shift)) {
        turnBack();
        return true;
    }
    return false;
}

std::optional<int> Controller::heldKeys(bool byShortcut) const {
    const Shortcut& shortcut = settings_.shortcut();
    if (byShortcut && settings_.focusOnRelease() && shortcut.hasModifiers()) return shortcut.modifiers & SuiteKeys::modifiers;
    return std::nullopt;
}

void Controller::show(bool byShortcut) {
    MainThread::assertOn();
    const std::optional<int> held = heldKeys(byShortcut);
    switch (opening_.step(wheel_->isOpen(), source_->isStandIn(), AccessRequest::isShowing(), AccessibilityAccess::isGranted(),
                          source_->canPicture())) {
        case Opening::Step::turn: wheel_->turn(1); break;
        case Opening::Step::open: wheel_->open(held); break;
        case Opening::Step::bringLineForward: AccessRequest::bringForward(); break;
        case Opening::Step::askToControlWindows: {
            log(LogMessage("first opening without Accessibility: its line said"));
            auto weak = self_.weak();
            const std::string name = AppInfo::name();
            AccessRequest::show(
                name, AccessAsking::accessibilityLine(name), nullptr, "Allow\u2026", "Not Now", [] { AccessibilityAccess::request(); },
                [weak] {
                    if (auto* c = weak.lock()) c->show(false);
                });
            break;
        }
        case Opening::Step::askForPictures:
            log(LogMessage("first opening without Screen Recording: its line said"));
            offerPictures(true);
            break;
    }
}

void Controller::turnBack() {
    MainThread::assertOn();
    if (!wheel_->isOpen())
        wheel_->open(heldKeys(true));
    else
        wheel_->turn(-1);
}

void Controller::offerPictures(bool firstOpening) {
    auto weak = self_.weak();
    const std::string name = AppInfo::name();
    AccessRequest::show(
        name, name + " needs Screen Recording permission to show window previews.", nullptr, "Allow\u2026", "Not Now",
        [weak] {
            if (auto* c = weak.lock()) c->requestPictures();
        },
        [weak, firstOpening] {
            auto* c = weak.lock();
            if (!c) return;
            log(LogMessage("Screen Recording: Not Now; the cards show the apps' icons"));
            if (firstOpening) c->wheel_->open(std::nullopt);
        });
}

void Controller::requestPictures() {
    const bool before = std::exchange(allowedScreenRecording_, true);
    const bool granted = seams_.askForPictures();
    log(LogMessage("Screen Recording: Allow; Linux asked (granted=" + std::string(granted ? "true" : "false") + ")"));
    changed();
    // The second Allow while still refused leads to the system's page for the permission.
    if (before && !granted) seams_.openPicturesSettings();
}

void Controller::allowPicturesAskedByTheHub() {
    if (source_->canPicture() || seams_.testBuild) return;
    requestPictures();
}

std::vector<SuiteKeys::Entry> Controller::keys() const {
    static const std::string what = "Show " + appName();
    const Shortcut& s = settings_.shortcut();
    return {SuiteKeys::Entry(AppInfo::bundleID().value_or(Suite::orrelan()), std::string(Settings::showID), SuiteKeys::Kind::shortcut,
                             s.modifiers, s.keyCode, s.label, what, true, settings_.enabled())};
}

std::string Controller::permissions() const {
    return AccessibilityAccess::isGranted() || seams_.testBuild ? "ok" : "accessibility";
}

void Controller::showSettings() {
    MainThread::assertOn();
    settingsWindow_->show();
}

std::vector<QAction*> Controller::statusMenuItems() {
    auto weak = self_.weak();
    const Shortcut& s = settings_.shortcut();
    std::string title = "Show " + appName();
    auto* item = new ActionItem(title, "", [weak] {
        // After the menu's own handling has returned.
        QTimer::singleShot(0, [weak] {
            if (auto* c = weak.lock()) c->show(false);
        });
    });
    const Qt::KeyboardModifiers mask = ModifierFlags::fromSuiteKeys(s.modifiers);
    std::optional<QKeySequence> key;
    if (s.keyCode == tabKeyCode)
        key = QKeySequence(QKeyCombination(mask, Qt::Key_Tab));
    else if (QString label = QString::fromStdString(s.label); label.size() == 1)
        key = QKeySequence(QKeyCombination(mask, static_cast<Qt::Key>(label.toUpper().at(0).unicode())));
    if (key)
        item->setShortcut(*key);
    else
        item->setText(QString::fromStdString(title + "    " + s.keys().display()));
    return {item};
}

void Controller::changed() {
    if (onChanged) onChanged();
}

}  // namespace ulv::orrelan
