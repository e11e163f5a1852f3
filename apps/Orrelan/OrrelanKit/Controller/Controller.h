// Quistel's controller: it owns the settings and their window, the window source, the wheel and the
// show shortcut with its Shift variant; it puts the first opening's permission questions, answers
// the hub through the app delegate, builds the status menu's item, and passes the wheel's events on
// to the tour.
#pragma once

#include "OrrelanKit/Controller/ShortcutKey.h"
#include "OrrelanKit/Controller/WheelDoor.h"
#include "OrrelanKit/Settings/Settings.h"
#include "OrrelanKit/Settings/SettingsWindow.h"
#include "OrrelanKit/Source/WindowSource.h"

#include "OrrelanCore/Interaction/Opening.h"

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/State/SettingsStore.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QAction>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::orrelan {

class StandInWindows;

// Main thread only; one per app, kept for the run.
class Controller {
public:
    // What the controller is made over; `live()` is the app's.
    struct Seams {
        // Whether this is a test build: the made-up windows, no hot keys, no permission questions.
        bool testBuild = false;
        // The window source: the made-up windows in a test build (each of their acts handed to
        // `said`), else this desktop's.
        std::function<std::unique_ptr<WindowSource>(bool testBuild, std::function<void(const std::string&)> said)> source;
        std::function<std::unique_ptr<WheelDoor>(WindowSource&, Settings&)> wheel;
        ShortcutKey::Register registerKey;
        // The system's question for window pictures; whether they may be taken now.
        std::function<bool()> askForPictures;
        // The system's page for that permission.
        std::function<void()> openPicturesSettings;

        static Seams live();
    };

    // `defaults` outlives the controller.
    Controller(SettingsStore& defaults, Seams seams);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Wires the settings and their window, stands down with the suite's recorders, registers the
    // shortcut, starts the source and writes the launch line.
    void start();
    void listenToTests();

    bool isOn() const { return settings_.enabled(); }
    void setOn(bool on) { settings_.setEnabled(on); }

    std::vector<SuiteKeys::Entry> keys() const;
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry) { return settings_.setKeys(entry); }

    // "ok", or "accessibility" while that permission is missing.
    std::string permissions() const;
    bool canPicture() const { return source_->canPicture(); }
    bool allowedScreenRecording() const { return allowedScreenRecording_; }

    void showSettings();
    // "Show Quistel", its key equivalent mirroring the shortcut; the caller owns the items.
    std::vector<QAction*> statusMenuItems();
    void allowPicturesAskedByTheHub();

    // The shortcut (true), the status menu and the Accessibility panel's Not Now (false).
    void show(bool byShortcut = false);
    // The Shift variant: opens without any permission question, else turns back by one.
    void turnBack();
    void registerShortcut();
    void offerPictures(bool firstOpening);
    void requestPictures();
    // The suite's stand-down: true while another suite app records keys, false when it is over.
    void standDown(bool standingDown);
    // A key pressed in the wheel, whose keyboard grab keeps it from the hot keys: the shortcut turns
    // the wheel and its Shift variant turns it back, while their hot keys would be registered.
    // Whether it was one of them.
    bool hotKeyPressed(std::int64_t keyCode, int modifiers);

    // Called when something the app publishes to the suite changed; the delegate sets it.
    std::function<void()> onChanged;
    // Told the wheel's events; the tour sets it.
    std::function<void(const std::string&)> onEvent = [](const std::string&) {};

    Settings& settings() { return settings_; }
    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    WindowSource& source() { return *source_; }
    StandInWindows* standIns() const { return standIns_; }
    const ShortcutKey& hotKey() const { return hotKey_; }
    const Opening& opening() const { return opening_; }
    // The launch line's extra text: "shortcut <keys> registered=<true|false>".
    std::string launchExtra() const;

private:
    std::optional<int> heldKeys(bool byShortcut) const;
    // The shortcut's hot keys are registered (when the desktop takes them): on, no test build, and
    // no other suite app recording keys.
    bool wantsHotKeys() const;
    void changed();

    Seams seams_;
    Settings settings_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<WindowSource> source_;
    StandInWindows* standIns_ = nullptr;
    std::unique_ptr<WheelDoor> wheel_;
    ShortcutKey hotKey_;
    Opening opening_;
    bool allowedScreenRecording_ = false;
    WeakSelf<Controller> self_{this};
};

}  // namespace ulv::orrelan
