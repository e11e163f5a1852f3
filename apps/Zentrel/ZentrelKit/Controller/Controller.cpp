// The controller's wiring and its carrying out of the hold's actions.
#include "ZentrelKit/Controller/Controller.h"

#include "ZentrelCore/Notice/BoxFailure.h"
#include "ZentrelCore/Placer/PlacerSteps.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/MainLoop/MainThread.h"

#include <QApplication>

namespace ulv::zentrel {

namespace {

constexpr const char* boxDrawn = "box-drawn";
constexpr const char* appLaunched = "app-launched";

}  // namespace

Controller::Controller(SettingsStore& defaults, ControllerSeams seams, std::optional<AppScan::Folders> folders,
                       std::optional<LaunchFlow::Seams> flowSeams)
    : seams_(std::move(seams)),
      settings_(defaults),
      index_(std::move(folders)),
      launcher_(index_, [s = &settings_] { return s->emptyReturnMovesWindow(); }, std::move(flowSeams)),
      settingsWindow_(settings_) {
    MainThread::assertOn();
    auto weak = self_.weak();
    launcher_.isDrawing = [weak] {
        auto* c = weak.lock();
        return c && c->overlay_.showsPanels();
    };
    launcher_.onCameToNothing = [weak] {
        if (auto* c = weak.lock()) c->tellTour(boxDrawn, false);
    };
    launcher_.onPlaced = [weak] {
        if (auto* c = weak.lock()) c->tellTour(appLaunched, true);
    };
    launcher_.moveFrontWindow = [weak](const Rect& box, const Rect& bounds) {
        auto* c = weak.lock();
        if (!c) return;
        c->mover_.move(box, bounds, [weak, box](std::optional<FrontWindowMover::Failure> failure) {
            if (auto* c = weak.lock()) c->moved(failure, box);
        }, c->frontWhenDrawn_);
    };
    overlay_.onCancelled = [weak] {
        if (auto* c = weak.lock()) c->handle(Hold::Event::veilLost(Hold::VeilLoss::click));
    };
    overlay_.keysAreDown = [weak] {
        auto* c = weak.lock();
        return c && c->keysNow() == c->hold_.target(c->facts());
    };
    overlay_.onKeysGone = [weak] {
        if (auto* c = weak.lock()) c->handle(Hold::Event::keysHeld(c->keysNow()));
    };
    overlay_.onDrawingBegan = [weak] {
        if (auto* c = weak.lock()) c->startDot_.hide();
    };
    whenSettingsChange(nullptr);
    displayWatch_ = seams_.watchDisplays([weak] {
        if (auto* c = weak.lock()) c->displaysChanged();
    });
}

Controller::~Controller() { self_.drop(); }

void Controller::start() {
    MainThread::assertOn();
    // Once, whatever the watches gave: a desktop without raw input still offers the shortcut.
    if (started_) return;
    if (!index_.isWatching()) {
        index_.startWatching();
        index_.rescan();
    }
    auto weak = self_.weak();
    modifierWatch_ = seams_.watchModifiers([weak](int modifiers) {
        if (auto* c = weak.lock()) c->modifiersChanged(modifiers);
    });
    started_ = true;
    armShortcut();
}

void Controller::showSettings() { settingsWindow_.show(); }

void Controller::accessChanged() { settingsWindow_.accessChanged(); }

std::vector<SuiteKeys::Entry> Controller::keyEntries() const { return settings_.keyEntries(AppInfo::bundleID().value_or("")); }

std::optional<std::string> Controller::setKeys(const SuiteKeys::Entry& entry) { return settings_.setKeys(entry); }

void Controller::whenSettingsChange(std::function<void()> callback) {
    auto weak = self_.weak();
    settings_.onKeysChanged = [weak, callback] {
        auto* c = weak.lock();
        if (!c) return;
        if (callback) callback();
        c->armShortcut();
        c->settingsWindow_.refreshNotes();
    };
    settings_.onEnabledChanged = [weak, callback] {
        auto* c = weak.lock();
        if (!c) return;
        if (callback) callback();
        c->armShortcut();
        c->settingsWindow_.enabledChanged();
    };
    settings_.onUseChanged = [weak] {
        if (auto* c = weak.lock()) c->settingsWindow_.useChanged();
    };
}

void Controller::standDown(bool on) {
    MainThread::assertOn();
    log(on ? LogMessage("keys stood down: keys are being recorded") : LogMessage("keys back: recording is over"));
    stoodDown_ = on;
    armShortcut();
    handle(Hold::Event::keysStoodDown(on));
}

void Controller::shutDown() { launcher_.endPlacings(); }

void Controller::listenToTests() {
    if (TestHook::isOn()) log(LogMessage("test hook enabled"));
}

Keys Controller::keysNow(std::optional<int> given) const {
    if (keysSaidHeld) return *keysSaidHeld;
    return Keys::fromSuiteModifiers(given ? *given : seams_.modifiersNow());
}

void Controller::modifiersChanged(int modifiers) { handle(Hold::Event::keysHeld(keysNow(modifiers))); }

void Controller::shortcutPressed() {
    if (auto shortcut = settings_.shortcut()) handle(Hold::Event::shortcut(Keys::fromSuiteModifiers(shortcut->modifiers)));
}

void Controller::keyPressed(std::uint16_t keyCode) {
    if (keysSaidHeld) return;
    // The shortcut's own key repeating, or pressed again, does not end the box it began.
    if (hold_.byShortcut() && settings_.shortcut() && settings_.shortcut()->keyCode == keyCode) return;
    handle(Hold::Event::ordinaryKey(keyCode));
}

void Controller::displaysChanged() {
    MainThread::assertOn();
    if (!overlay_.screensChanged()) handle(Hold::Event::veilLost(Hold::VeilLoss::displays));
    launcher_.displaysChanged();
}

Hold::Facts Controller::facts() const {
    Hold::Facts f;
    f.trigger = settings_.triggerKeys();
    f.enabled = settings_.enabled();
    f.mouseButtonDown = seams_.buttonDown();
    f.launcherOpen = launcher_.isOpen();
    f.holds = !settings_.shortcutInUse();
    return f;
}

void Controller::handle(const Hold::Event& event) {
    MainThread::assertOn();
    const auto actions = hold_.handle(event, facts());
    auto weak = self_.weak();
    for (const auto& action : actions) {
        carryOut(action);
        if (!weak.lock()) return;
    }
}

void Controller::hideDotUnlessVeil() {
    if (!overlay_.showsPanels()) startDot_.hide();
}

void Controller::delayOver() {
    holdTimer_ = Subscription();
    handle(Hold::Event::delayOver(keysNow()));
    hideDotUnlessVeil();
}

void Controller::carryOut(const Hold::Action& action) {
    using Kind = Hold::Action::Kind;
    auto weak = self_.weak();
    switch (action.kind) {
        case Kind::log:
            log(LogMessage(action.text));
            break;
        case Kind::noteAnchor:
            anchor_ = seams_.pointer();
            startDot_.show(anchor_);
            break;
        case Kind::startDelay:
            holdTimer_ = seams_.after(Hold::delay, [weak] {
                if (auto* c = weak.lock()) c->delayOver();
            });
            break;
        case Kind::cancelDelay:
            holdTimer_ = Subscription();
            hideDotUnlessVeil();
            break;
        case Kind::watchKeys:
            if (!keyWatch_)
                keyWatch_ = seams_.watchKeyDowns([weak](std::uint16_t code) {
                    if (auto* c = weak.lock()) c->keyPressed(code);
                });
            break;
        case Kind::stopWatchingKeys:
            keyWatch_ = Subscription();
            hideDotUnlessVeil();
            break;
        case Kind::showVeil:
            overlay_.show(anchor_);
            break;
        case Kind::hideVeil:
            overlay_.hide();
            startDot_.hide();
            break;
        case Kind::finishBox: {
            startDot_.hide();
            const auto finished = overlay_.finish();
            if (!finished) break;
            log(LogMessage("box drawn: ", describe(finished->box)));
            frontWhenDrawn_ = FrontWindowMover::activeWindow();
            launcher_.open(finished->box, finished->bounds);
            tellTour(boxDrawn, true);
            break;
        }
    }
}

void Controller::armShortcut() {
    shortcutKey_.reset();
    shortcutNotTaken_ = false;
    settingsWindow_.shortcutNotTaken = false;
    const auto& shortcut = settings_.shortcut();
    if (started_ && settings_.enabled() && settings_.usesShortcut() && shortcut && shortcut->keyCode && !stoodDown_ &&
        !TestHook::isTestBuild()) {
        auto weak = self_.weak();
        shortcutKey_ = seams_.hotKey(*shortcut, [weak] {
            if (auto* c = weak.lock()) c->shortcutPressed();
        });
        shortcutNotTaken_ = shortcutKey_ == nullptr;
        settingsWindow_.shortcutNotTaken = shortcutNotTaken_;
    }
    settingsWindow_.refreshNotes();
}

void Controller::moved(const std::optional<FrontWindowMover::Failure>& failure, const Rect& box) {
    if (!failure) return;
    // The launcher told the tour the box came to nothing as it closed; the notice says why, once.
    const std::string title = BoxNoticeText::title(failure->appName, failure->failure);
    const std::string reason = BoxNoticeText::reason(failure->failure);
    log(LogMessage("said in the box: ", title, " ", reason));
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    launcher_.notice().show(title, reason, box);
}

void Controller::tellTour(const std::string& event, bool done) {
    auto t = tour.lock();
    if (!t) return;
    if (done) t->did(event);
    else t->undid(event);
}

}  // namespace ulv::zentrel
