// The roll-up feature's launch, its switches and hot keys, what it keeps the click watcher told, the
// Screen Recording asks, the access checks, the status-menu items and the ".took" notices.
#include "ShadingKit/Feature/ShadingFeature.h"

#include "ShadingKit/Boards/BoardsApp.h"
#include "ShadingKit/Strip/StripPanel.h"

#include "ShadingCore/Decide/ScreenRecordingAsk.h"
#include "ShadingCore/Feature/ShadingTexts.h"

#include "CommonCore/Keys/EventFlags.h"
#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LostDisplay.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "CommonKit/Ui/Menus/ActionItem.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "Platform/MainLoop/MainThread.h"

#include <QKeySequence>
#include <QMenu>
#include <QTimer>

namespace ulv {

namespace {

using Key = ShadingSwitches::Key;

constexpr const char* prefix = "shading";
// The menu item waits this long, so that the menu is gone and the window in front is the user's.
constexpr int frontAfterMenu = 150;

Qt::KeyboardModifiers flagsOf(std::uint64_t eventFlags) { return ModifierFlags::fromEventFlags(eventFlags); }

std::string taken(const std::string& symbols) {
    return "Another app or Linux already uses " + symbols + ". Choose another shortcut.";
}

}  // namespace

const KeyGesture ShadingFeature::click{"Shading", "click", KeyGesture::How::click};

ShadingFeature::Seams ShadingFeature::Seams::live() {
    Seams s{Shader::Seams::live(), FeatureStore(prefix, UserDefaultsStore::standard()), TitleBarClickWatcher::Seams::live(),
            {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    s.screenRecordingGranted = [] { return true; };
    s.askScreenRecording = [] {};
    s.openScreenRecordingSettings = [] {};
    s.showRequest = [](const std::string& line, std::function<void()> allow, std::function<void()> notNow) {
        AccessRequest::show(AppInfo::name(), line, nullptr, "Allow\u2026", "Not Now", std::move(allow), std::move(notNow));
    };
    s.hotKey = [](std::int64_t code, Qt::KeyboardModifiers modifiers, std::function<void()> pressed) {
        auto key = std::make_shared<HotKey>(code, modifiers, std::move(pressed));
        const bool registered = key->isRegistered();
        return std::pair<bool, Subscription>(registered, Subscription([key]() mutable { key.reset(); }));
    };
    s.isTestBuild = TestHook::isTestBuild;
    s.testHooksOn = TestHook::isOn;
    s.postTook = s.watcher.postTook;
    s.say = [](const LogMessage& message) { Log::write(message, "Shading"); };
    s.whenDisplayLost = LostDisplay::whenLost;
    return s;
}

ShadingFeature::ShadingFeature(KeyGestures& gestures, InputWatch& input, GestureTarget&, Seams seams)
    : gestures_(gestures), input_(input), seams_(std::move(seams)) {
    shader_ = std::make_unique<Shader>(seams_.shader);
    shader_->withdrawFromGestures = [post = seams_.postTook](std::uint32_t window) {
        post(ShadingNotice::Took::parking(window).text());
    };
    settings_ = std::make_unique<ShadingKit::Settings>(seams_.store);
    settingsPage_ = std::make_unique<ShadingKit::SettingsWindowController>(*settings_, gestures_);

    TitleBarClickWatcher::Seams watching = seams_.watcher;
    Shader* shader = shader_.get();
    // The watcher goes before the engine, and its thread with it.
    watching.decide = [shader](Point at, std::optional<std::uint32_t> window, bool canShade) {
        return shader->decideClick(at, window, canShade);
    };
    auto weak = self_.weak();
    watching.perform = [weak](const TitleBarClickWatcher::Action& action) {
        if (auto* f = weak.lock()) f->shader_->perform(action);
    };
    // No `report` to the input watch: the input extension's raw events reach it while a grab holds
    // the click (version 2.2 on), so a click the tap keeps is heard from the desktop already.
    watcher_ = std::make_unique<TitleBarClickWatcher>(watching, flagsOf(settings_->clickModifiers()));
}

ShadingFeature::~ShadingFeature() {
    self_.drop();
    watcher_.reset();
    settingsPage_->feature = nullptr;
}

std::string ShadingFeature::name() const { return std::string(FeatureNames::shading); }

std::string ShadingFeature::summary() const { return "Roll a window up to its title bar, with a click or a shortcut"; }

ShadingSwitches ShadingFeature::switches() const {
    return ShadingSwitches::load([this](std::string_view key) { return seams_.store.object(key); });
}

ShadingState ShadingFeature::state() const { return ShadingState::of(switches(), isSuspended_); }

bool ShadingFeature::isEnabled() const { return switches().enabled; }

void ShadingFeature::setEnabled(bool enabled) {
    MainThread::assertOn();
    seams_.store.set(Plist(enabled), Key::enabled);
    applyActivity();
    gestures_.registerShortcuts();
    if (gestures_.onKeysChanged) gestures_.onKeysChanged();
}

void ShadingFeature::setSuspended(bool suspended) {
    MainThread::assertOn();
    isSuspended_ = suspended;
    applyActivity();
}

void ShadingFeature::launch() {
    MainThread::assertOn();
    launched_ = true;
    auto weak = self_.weak();

    gestures_.registerGesture(
        click, std::string("Roll a window up by clicking it"),
        [] { return std::string(FeatureNames::shading) + " (with a click)"; },
        [weak]() -> KeyGestures::Flags {
            auto* f = weak.lock();
            if (!f || f->settings_->clickShortcut()) return {};
            return flagsOf(f->settings_->clickModifiers());
        },
        [weak] {
            auto* f = weak.lock();
            return f && f->state().clickLive;
        },
        [](KeyGestures::Flags flags) { return TriggerKeys::clickModifiersRefusal(ModifierFlags::eventFlags(flags)); },
        [weak](KeyGestures::Flags flags) {
            if (auto* f = weak.lock()) f->settings_->setClickModifiers(ModifierFlags::eventFlags(flags));
        },
        [weak]() -> std::optional<SuiteKeys::Keys> {
            auto* f = weak.lock();
            return f ? f->settings_->clickShortcut() : std::nullopt;
        },
        [weak](const SuiteKeys::Keys& keys) {
            if (auto* f = weak.lock()) f->settings_->setClickShortcut(keys);
        });

    // The two shortcuts differ only in which keys they keep, the switch they follow and their
    // default key.
    const auto registerShortcut = [&](const char* id, const char* what, bool all, std::int64_t fallbackCode) {
        gestures_.registerShortcut(
            id, what,
            [weak, all] {
                auto* f = weak.lock();
                if (!f) return SuiteKeys::Keys();
                return (all ? f->settings_->keys().allKey : f->settings_->keys().hotKey).keys();
            },
            [weak, all] {
                auto* f = weak.lock();
                return f && (all ? f->state().allLive : f->state().shortcutLive);
            },
            ShortcutRule::refusal,
            [weak, all, fallbackCode](const SuiteKeys::Keys& keys) {
                auto* f = weak.lock();
                if (!f) return;
                const std::int64_t code = keys.keyCode.value_or(fallbackCode);
                const std::string label = keys.label.value_or(SuiteKeys::label(code, std::nullopt));
                const std::uint64_t flags = EventFlags::fromSuiteKeys(keys.modifiers);
                if (all)
                    f->settings_->setAllKey(code, flags, label);
                else
                    f->settings_->setHotKey(code, flags, label);
            });
    };
    registerShortcut(shortcutID, "Roll the active window up or down", false, TriggerKeys::wKeyCode);
    registerShortcut(allShortcutID, "Roll up windows on the current desktop or roll all windows down", true,
                     TriggerKeys::aKeyCode);

    gestures_.onStandingDown([weak](bool standingDown) {
        auto* f = weak.lock();
        if (!f) return;
        f->watcher_->setStandingDown(standingDown);
        f->registerHotKeys();
    });
    watcher_->setEnabled(state().clickLive);

    shader_->matchTitleBarColour = true;
    shader_->said().setPlace(switches().clickPlace);
    shader_->said().takesRequests = [weak] {
        auto* f = weak.lock();
        return f && f->isActive();
    };
    shader_->touchTriggers();
    settingsPage_->feature = this;
    shader_->onParkedChanged = [weak] {
        if (auto* f = weak.lock()) f->settingsPage_->refresh();
    };
    shader_->showSettings = [weak] {
        auto* f = weak.lock();
        if (f && f->settingsPage_->present) f->settingsPage_->present();
    };
    shader_->tellTour = [weak](const std::string& event) {
        if (auto* f = weak.lock()) f->tellTour_(event);
    };
    if (settings_->hotKeyWasReplaced()) seams_.say(LogMessage(TriggerKeys::replacedLine));
    shader_->onWantsScreenRecording = [weak] {
        if (auto* f = weak.lock()) f->wantsScreenRecording();
    };
    registerHotKeys();
    settings_->onChange = [weak] {
        auto* f = weak.lock();
        if (!f) return;
        f->registerHotKeys();
        f->updateTriggerFlags();
    };
    gestures_.onBegunChanged = [weak] {
        if (auto* f = weak.lock()) f->updateTriggerFlags();
    };
    // The watch follows the held keys from now on, which the begun gesture is read from.
    inputObservation_ = input_.observe({InputWatch::Kind::keysChanged, InputWatch::Kind::interrupted},
                                       [](const InputWatch::Input&) {});
    updateTriggerFlags();
    gestures_.mayRegisterShortcuts = [weak] {
        auto* f = weak.lock();
        return f && f->access_.isGranted();
    };
    gestures_.registerShortcuts();
    if (seams_.testHooksOn()) seams_.say(LogMessage("test hook enabled"));
    shader_->onAccessChecked = [weak](bool granted) {
        if (auto* f = weak.lock()) f->accessChecked(granted);
    };
    access_.whenChanged([weak](bool) {
        auto* f = weak.lock();
        if (!f) return;
        f->registerHotKeys();
        f->gestures_.registerShortcuts();
    });
    if (seams_.whenDisplayLost)
        displayLost_ = seams_.whenDisplayLost([weak] {
            if (auto* f = weak.lock()) f->displayLost();
        });
    shader_->start();
}

void ShadingFeature::displayLost() {
    MainThread::assertOn();
    const std::size_t shaded = shader_->entries().size();
    shutDown();
    const std::size_t left = shader_->entries().size();
    if (left == 0)
        seams_.say(LogMessage("the connection to the X server broke and ", AppInfo::name(), " ends: ", shaded,
                              " rolled-up window", shaded == 1 ? " was" : "s were", " brought back first"));
    else
        seams_.say(LogMessage("the connection to the X server broke and ", AppInfo::name(), " ends: ", shaded - left,
                              " of ", shaded,
                              " rolled-up windows brought back first; the others come back at the next start"));
}

bool ShadingFeature::startWatching() {
    MainThread::assertOn();
    if (!watcher_->start()) return false;
    seams_.say(LogMessage("event tap started; screenRecording=", seams_.screenRecordingGranted()));
    return true;
}

void ShadingFeature::shutDown() {
    MainThread::assertOn();
    watcher_->stop();
    shader_->bringAllBack(true);
}

void ShadingFeature::applyActivity() {
    watcher_->setEnabled(state().clickLive);
    registerHotKeys();
    shader_->said().update(shader_->stripsToSay());
}

void ShadingFeature::registerHotKeys() {
    MainThread::assertOn();
    hotKey_.cancel();
    allHotKey_.cancel();
    const ShadingSwitches on = switches();
    if (!on.enabled || isSuspended_ || seams_.isTestBuild() || gestures_.standingDown() || !access_.isGranted()) return;
    settingsPage_->shortcutProblem.reset();
    settingsPage_->refreshNotes();
    settingsPage_->allShortcutProblem.reset();
    settingsPage_->refreshNotes();
    const TriggerKeys& keys = settings_->keys();
    if (on.shortcutOn) takeHotKey(keys.hotKey, false, hotKey_, settingsPage_->shortcutProblem);
    if (on.allShortcutOn) takeHotKey(keys.allKey, true, allHotKey_, settingsPage_->allShortcutProblem);
}

void ShadingFeature::takeHotKey(const FlagShortcut& keys, bool all, Subscription& into, std::optional<std::string>& problem) {
    auto weak = self_.weak();
    auto [registered, key] = seams_.hotKey(keys.code, flagsOf(keys.modifiers), [weak, all] {
        if (auto* f = weak.lock()) f->hotKeyPressed(all);
    });
    into = std::move(key);
    problem = registered ? std::nullopt : std::optional(taken(KeyNames::shown(flagsOf(keys.modifiers), keys.label)));
    settingsPage_->refreshNotes();
}

void ShadingFeature::hotKeyPressed(bool all) {
    const FlagShortcut& key = all ? settings_->keys().allKey : settings_->keys().hotKey;
    // The press the grab took reaches the input watch from the desktop's raw events as well, so it is
    // not reported to it a second time.
    seams_.postTook(ShadingNotice::Took::key(key.code).text());
    if (all)
        shader_->toggleAll();
    else
        shader_->toggleFront(true);
}

void ShadingFeature::updateTriggerFlags() {
    Qt::KeyboardModifiers flags;
    if (!settings_->clickShortcut())
        flags = flagsOf(settings_->clickModifiers());
    else
        flags = gestures_.keysHeldOn(click).value_or(Qt::KeyboardModifiers());
    watcher_->setTriggerFlags(flags);
}

void ShadingFeature::storeSwitch(std::string_view key, bool on) { seams_.store.set(Plist(on), key); }

void ShadingFeature::keysChanged() {
    settingsPage_->refresh();
    gestures_.registerShortcuts();
    if (gestures_.onKeysChanged) gestures_.onKeysChanged();
}

void ShadingFeature::setClickOn(bool on) {
    MainThread::assertOn();
    storeSwitch(Key::shadeOnTitleBarClick, on);
    applyActivity();
    keysChanged();
}

void ShadingFeature::setShortcutOn(bool on) {
    MainThread::assertOn();
    storeSwitch(Key::shortcutOn, on);
    registerHotKeys();
    keysChanged();
}

void ShadingFeature::setAllShortcutOn(bool on) {
    MainThread::assertOn();
    storeSwitch(Key::allShortcutOn, on);
    registerHotKeys();
    keysChanged();
}

void ShadingFeature::storeClickPlace(ClickPlace place) {
    MainThread::assertOn();
    seams_.store.set(Plist(std::string(rawValue(place))), Key::clickPlace);
    shader_->said().setPlace(place);
    settingsPage_->refresh();
}

bool ShadingFeature::setClickPlace(const std::string& named) {
    const auto place = clickPlaceFromRaw(named);
    if (!place) return false;
    storeClickPlace(*place);
    return true;
}

void ShadingFeature::takeAsBoardsForTests(std::int32_t pid) { BoardsApp::takeAsBoardsForTests(pid); }

std::optional<std::string> ShadingFeature::missingPermission() const {
    const auto missing = shadingMissingPermission(switches().matchTitleBarColour, seams_.screenRecordingGranted());
    return missing ? std::optional<std::string>(*missing) : std::nullopt;
}

std::optional<bool> ShadingFeature::mayPictureTheScreen() const {
    return shadingMayPictureTheScreen(switches().matchTitleBarColour, seams_.screenRecordingGranted());
}

void ShadingFeature::wantsScreenRecording() {
    if (!launched_ || !ScreenRecordingAsk::shouldAsk(switches().matchTitleBarColour, seams_.screenRecordingGranted(),
                                                    askedForScreenRecording_, seams_.isTestBuild()))
        return;
    seams_.say(LogMessage("a window shaded with its bar to be matched to its title bar: Screen Recording asked for"));
    askedForScreenRecording_ = true;
    auto weak = self_.weak();
    seams_.showRequest(
        ScreenRecordingAsk::line(),
        [weak] {
            if (auto* f = weak.lock()) f->allowScreenRecording();
        },
        [weak] {
            auto* f = weak.lock();
            if (!f) return;
            f->seams_.say(LogMessage("Screen Recording: Not Now; the shaded bars stay plain, and it is not asked for again"));
            f->storeSwitch(Key::matchTitleBarColour, false);
            f->settingsPage_->refresh();
        });
}

void ShadingFeature::allowScreenRecording() {
    MainThread::assertOn();
    if (!switches().matchTitleBarColour) storeSwitch(Key::matchTitleBarColour, true);
    const bool before = askedThisRun_;
    askedThisRun_ = true;
    if (onAskedForScreenRecording) onAskedForScreenRecording();
    seams_.askScreenRecording();
    if (ScreenRecordingAsk::allow(before) == ScreenRecordingAsk::Allow::askMacOSAndOpenSettings) {
        seams_.say(LogMessage("Screen Recording: Allow again; Linux asked, and System Settings opened"));
        seams_.openScreenRecordingSettings();
    } else {
        seams_.say(LogMessage("Screen Recording: Allow; Linux asked"));
    }
    settingsPage_->refresh();
}

void ShadingFeature::accessChecked(bool granted) {
    if (granted && !accessLostForTest) {
        access_.report(true);
        if (watcherTakenOut_ && watcher_->start()) {
            watcherTakenOut_ = false;
            seams_.say(LogMessage("Accessibility access is back: the click watcher is running again"));
        }
        return;
    }
    access_.report(false);
    if (watcher_->isRunning()) {
        watcher_->stop();
        watcherTakenOut_ = true;
        seams_.say(LogMessage(
            "Accessibility access was taken away: the click watcher is out of the path of clicks until it is back"));
    }
}

std::optional<std::string> ShadingFeature::rollUpForTour() const {
    return ShadingTexts::rollUpForTour(switches(), settings_->keys());
}

std::optional<Rect> ShadingFeature::lastStripFrame() const {
    const auto& entries = shader_->entries();
    if (entries.empty()) return std::nullopt;
    return entries.back()->strip->frame();
}

QWidget* ShadingFeature::strip(std::uint32_t numbered) const { return shader_->strip(numbered); }

bool ShadingFeature::bringBack(QWidget* own) { return shader_->bringBack(own); }

void ShadingFeature::toggleFront() {
    auto weak = self_.weak();
    QTimer::singleShot(frontAfterMenu, [weak] {
        if (auto* f = weak.lock()) f->shader_->toggleFront(false);
    });
}

void ShadingFeature::toggleAll() { shader_->toggleAll(); }

void ShadingFeature::unshadeAll() {
    MainThread::assertOn();
    for (const auto& e : std::vector<std::shared_ptr<Shader::Entry>>(shader_->entries()))
        shader_->unshade(e, false, true, std::nullopt);
}

void ShadingFeature::addMenuItems(QMenu& menu) {
    MainThread::assertOn();
    const ShadingState now = state();
    auto weak = self_.weak();
    for (const auto& line : ShadingTexts::menu(switches(), settings_->keys(), now.active, seams_.screenRecordingGranted(),
                                               shader_->entries().size())) {
        auto* item = new ActionItem(line.title, "", [weak, action = line.action] {
            auto* f = weak.lock();
            if (!f) return;
            switch (action) {
            case ShadingTexts::MenuLine::Action::toggleFront: return f->toggleFront();
            case ShadingTexts::MenuLine::Action::toggleAll: return f->toggleAll();
            case ShadingTexts::MenuLine::Action::allowScreenRecording: return f->allowScreenRecordingFromMenu();
            case ShadingTexts::MenuLine::Action::unshadeAll: return f->unshadeAll();
            }
        }, &menu);
        if (line.keyEquivalent) {
            const QKeySequence key(QString::fromStdString(*line.keyEquivalent).toUpper());
            if (!key.isEmpty()) {
                item->setShortcut(QKeySequence(QKeyCombination(flagsOf(line.keyModifiers), key[0].key())));
                // The menu writes the key after a tab as given; left to the toolkit, Super would read "Meta".
                item->setText(item->text() + '\t' +
                              QString::fromStdString(KeyNames::shown(flagsOf(line.keyModifiers),
                                                                     key.toString().toStdString())));
            }
        }
        item->setEnabled(line.enabled);
        menu.addAction(item);
    }
}

}  // namespace ulv
