// Brellide's spine: it owns the settings and their window, the catalogue, the veil and the start dot,
// the launcher and the front-window mover, wires their callbacks together, and turns the desktop's
// events (the modifier keys changing, the shortcut, key presses while a box begins, the start delay,
// a click on the veil, a change of the displays, key recording in another suite app) into events of
// the hold, carrying out what the hold says.
#pragma once

#include "ZentrelKit/Catalogue/AppIndex.h"
#include "ZentrelKit/Controller/ControllerSeams.h"
#include "ZentrelKit/Launcher/Launcher.h"
#include "ZentrelKit/Placer/FrontWindowMover.h"
#include "ZentrelKit/Settings/Settings.h"
#include "ZentrelKit/Settings/SettingsWindow.h"
#include "ZentrelKit/Veil/DrawOverlay.h"
#include "ZentrelKit/Veil/StartDot.h"

#include "ZentrelCore/Hold/Hold.h"

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/State/SettingsStore.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {
class TourPlayer;
}

namespace ulv::zentrel {

// Main thread only; one per app, made at launch and kept for the run.
class Controller {
public:
    // `defaults` outlives the controller. The catalogue's folders and the launch flow's seams are the
    // live ones unless given.
    Controller(SettingsStore& defaults, ControllerSeams seams, std::optional<AppScan::Folders> folders = std::nullopt,
               std::optional<LaunchFlow::Seams> flowSeams = std::nullopt);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Once: watches the catalogue's folders and the modifier keys, and arms the shortcut. Later
    // calls do nothing.
    void start();
    bool started() const { return started_; }

    bool isOn() const { return settings_.enabled(); }
    // Through the settings; a box on screen stays.
    void setOn(bool on) { settings_.setEnabled(on); }
    void showSettings();
    void accessChanged();
    std::vector<SuiteKeys::Entry> keyEntries() const;
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry);
    // The callback runs after the keys or the switch changed.
    void whenSettingsChange(std::function<void()> callback);
    void standDown(bool on);
    // At quit: every placing still under way ends.
    void shutDown();
    // In a test build with its hooks on, says so in the log.
    void listenToTests();

    // Told "box-drawn" and "app-launched", and "box-drawn" undone.
    std::weak_ptr<TourPlayer> tour;
    // When set, the keys held in place of the keyboard's, and key presses are ignored: for test drivers.
    std::optional<Keys> keysSaidHeld;

    // The keys held now: `keysSaidHeld`, else the keyboard's (or those an event gives).
    Keys keysNow(std::optional<int> given = std::nullopt) const;
    // The hold's events as the desktop gives them, for the seams and for tests.
    void modifiersChanged(int modifiers);
    void shortcutPressed();
    void keyPressed(std::uint16_t keyCode);
    void displaysChanged();

    Settings& settings() { return settings_; }
    SettingsWindowController& settingsWindow() { return settingsWindow_; }
    AppIndex& index() { return index_; }
    Launcher& launcher() { return launcher_; }
    DrawOverlay& overlay() { return overlay_; }
    StartDot& startDot() { return startDot_; }
    const Hold& hold() const { return hold_; }
    bool watchesKeys() const { return static_cast<bool>(keyWatch_); }
    bool shortcutRegistered() const { return shortcutKey_ != nullptr; }
    bool shortcutNotTaken() const { return shortcutNotTaken_; }
    bool stoodDown() const { return stoodDown_; }
    bool delayRuns() const { return static_cast<bool>(holdTimer_); }

private:
    void handle(const Hold::Event& event);
    void carryOut(const Hold::Action& action);
    Hold::Facts facts() const;
    void armShortcut();
    void delayOver();
    void hideDotUnlessVeil();
    void moved(const std::optional<FrontWindowMover::Failure>& failure, const Rect& box);
    void tellTour(const std::string& event, bool done);

    ControllerSeams seams_;
    Settings settings_;
    AppIndex index_;
    DrawOverlay overlay_;
    StartDot startDot_;
    Launcher launcher_;
    SettingsWindowController settingsWindow_;
    FrontWindowMover mover_;
    Subscription modifierWatch_;
    Subscription keyWatch_;
    Subscription displayWatch_;
    Hold hold_;
    Subscription holdTimer_;
    Point anchor_;
    std::optional<std::uint32_t> frontWhenDrawn_;  // the window in front as the last box was finished
    bool started_ = false;
    bool stoodDown_ = false;
    std::shared_ptr<void> shortcutKey_;
    bool shortcutNotTaken_ = false;
    WeakSelf<Controller> self_{this};
};

}  // namespace ulv::zentrel
