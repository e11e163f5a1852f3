// Starting the features in the app's order, the app's own switch, the wait for the permission, and
// the answers the app gives the hub about keys, permissions and menus.
#include "FennicKit/App/Features.h"

#include "FennicKit/App/FeaturesLog.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace ulv {

Features::Seams Features::Seams::live() {
    return Seams{
        .accessGranted = AccessibilityAccess::isGranted,
        .noteAtLaunch = AccessibilityAccess::noteAtLaunch,
        .standDown = KeysRecording::standDown,
        .say = [](const LogMessage& message) { Log::write(message, "App"); },
        .launchLine = Launched::line,
        .defaults = &UserDefaultsStore::standard(),
        .bundleID = AppInfo::bundleID,
        .input = [](KeyGestures& gestures) { return std::make_unique<InputWatch>(gestures); },
        .shading = ShadingFeature::Seams::live(),
    };
}

Features::Features(Seams seams) : seams_(std::move(seams)) {
    input_ = seams_.input(gestures);
    shading_ = std::make_unique<ShadingFeature>(gestures, *input_, target, seams_.shading);
}

Features::~Features() { self_.drop(); }

const std::vector<Feature*>& Features::all() {
    if (all_.empty()) all_.push_back(shading_.get());
    return all_;
}

bool Features::enabled() const { return seams_.defaults->boolean(enabledKey, true); }

void Features::setEnabled(bool on) {
    MainThread::assertOn();
    seams_.defaults->set(Plist(on), enabledKey);
    applyOnSwitch();
    changed();
    refreshSettings();
}

void Features::changed() {
    if (onChanged) onChanged();
}

void Features::applyOnSwitch() {
    const bool on = enabled();
    for (Feature* feature : all()) {
        if (feature->isSuspended() == !on) continue;
        feature->setSuspended(!on);
        seams_.say(LogMessage(FeaturesLog::switched(feature->logName(), on)));
    }
    gestures.registerShortcuts();
}

void Features::start() {
    MainThread::assertOn();
    auto weak = self_.weak();
    target.ownMovable = [weak](std::uint32_t number) -> QWidget* {
        auto* f = weak.lock();
        return f ? f->shading_->strip(number) : nullptr;
    };
    shading_->onAskedForScreenRecording = [weak] {
        if (auto* f = weak.lock()) f->changed();
    };
    seams_.standDown([weak](bool standingDown) {
        auto* f = weak.lock();
        if (!f || f->gestures.standingDown() == standingDown) return;
        f->gestures.setStandingDown(standingDown);
        f->seams_.say(LogMessage(FeaturesLog::recording(standingDown)));
    });
    gestures.onKeysChanged = [weak] {
        auto* f = weak.lock();
        if (!f) return;
        f->changed();
        f->refreshSettings();
    };
    settingsWindow.features = this;
    applyOnSwitch();
    for (Feature* feature : all()) {
        feature->page().present = [weak] {
            if (auto* f = weak.lock()) f->settingsWindow.show();
        };
        feature->launch();
    }
    accessAtLaunch_ = seams_.accessGranted();
    seams_.noteAtLaunch();
    std::vector<FeaturesLog::FeatureState> states;
    for (Feature* feature : all()) states.push_back({feature->logName(), feature->isEnabled(), feature->isSuspended()});
    seams_.say(LogMessage(seams_.launchLine(accessAtLaunch_, FeaturesLog::features(states))));
    waitForPermissions();
}

void Features::waitForPermissions() {
    waiting_ = all();
    retry();
    if (waiting_.empty()) return;
    auto weak = self_.weak();
    permissionTimer_ = Timer::onMain(retryEvery, true, std::nullopt, [weak](Timer& timer) {
        auto* f = weak.lock();
        if (!f) return timer.stop();
        f->retry();
        if (!f->waiting_.empty()) return;
        f->permissionTimer_.reset();
        f->changed();
        f->refreshSettings();
    });
}

void Features::retry() {
    if (!seams_.accessGranted()) return;
    std::vector<Feature*> still;
    for (Feature* feature : waiting_) {
        if (feature->startWatching())
            seams_.say(LogMessage(FeaturesLog::watching(feature->logName())));
        else
            still.push_back(feature);
    }
    waiting_ = std::move(still);
}

void Features::shutDown() {
    MainThread::assertOn();
    for (Feature* feature : all()) feature->shutDown();
}

void Features::showSettings() { settingsWindow.show(); }

void Features::refreshSettings() { settingsWindow.refresh(); }

std::vector<SuiteKeys::Entry> Features::keys() const {
    return gestures.suiteKeys(seams_.bundleID().value_or(Suite::fennic()));
}

std::optional<std::string> Features::setKeys(const SuiteKeys::Entry& entry) {
    MainThread::assertOn();
    auto refusal = gestures.setKeys(entry);
    seams_.say(LogMessage(FeaturesLog::keysAsked(entry, refusal)));
    return refusal;
}

std::optional<std::string> Features::missingPermission() {
    if (!seams_.accessGranted()) return std::string("accessibility");
    for (Feature* feature : all())
        if (feature->isEnabled())
            if (auto missing = feature->missingPermission()) return missing;
    return std::nullopt;
}

std::vector<QAction*> Features::statusMenuItems() {
    MainThread::assertOn();
    QMenu scratch;
    for (Feature* feature : all()) feature->addMenuItems(scratch);
    std::vector<QAction*> items;
    for (QAction* item : scratch.actions()) {
        scratch.removeAction(item);
        item->setParent(nullptr);
        items.push_back(item);
    }
    return items;
}

}  // namespace ulv
