// Ostravel's feature: one click-through overlay per screen while the app is on and shows the
// highlight or the clicks; the highlight follows the pointer, fades while it rests and comes back
// when it moves or clicks; a ripple in the button's colour marks each click, except while an app
// holds the pointer; menus of our own keep it following; screens and settings changes rebuild or
// restyle the overlays, and a compositing manager that comes or goes rebuilds them as a screen
// change does, since they draw another way with one.
#pragma once

#include "PivveryKit/Controller/ControllerSeams.h"
#include "PivveryKit/Settings/Settings.h"
#include "PivveryKit/Settings/SettingsWindow.h"

#include "PivveryCore/Pointer/Movement.h"

#include "CommonCore/State/SettingsStore.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::pivvery {

// Main thread only; made once and kept for the run.
class Controller {
public:
    // `defaults` outlives the controller; the seams are made with the controller's settings, which
    // the overlays read.
    Controller(SettingsStore& defaults, const std::function<ControllerSeams(Settings&)>& seams);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Once, at launch: follows the screens and the settings, builds the overlays and shows the
    // highlight at the pointer.
    void start();

    bool isOn() const { return settings_.enabled(); }
    void setOn(bool on) { settings_.setEnabled(on); }
    Settings& settings() { return settings_; }

    // Set by the tour: told "pointer-moved" and "clicked" with the pointer's place.
    std::function<void(const std::string&, Point)> tellTour = [](const std::string&, Point) {};
    // Set by the app delegate; called after every settings change.
    std::function<void()> onSettingsChanged;
    // Shows the settings window, made on first use.
    void showSettings();
    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    // In a test build with its hooks on, says so in the log.
    void listenToTests();

    // What the tests and the app look at.
    const ControllerSeams::Overlays& overlays() const { return overlays_; }
    bool isWatching() const { return stopWatching_ != nullptr; }
    bool ticks() const { return stopMenuTick_ != nullptr; }
    int menusOpen() const { return menusOpen_; }
    const Movement& movement() const { return movement_; }

private:
    Movement::Options options() const;
    void rebuildOverlays();
    void showAtPointer();
    void applyHighlightShown();
    void scheduleLook();
    void pointerMoved(ControllerSeams::Motion motion);
    void clicked(bool left);
    void menusChanged(bool open);
    void followScreens();
    void followCompositor();
    void rebuildInPlace();
    void followSettings();
    void setWatching(bool on);
    void updateMenuTick();
    bool draws() const;

    Settings settings_;
    ControllerSeams seams_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    ControllerSeams::Overlays overlays_;
    ControllerSeams::Stop stopWatching_;
    ControllerSeams::Stop stopMenuTick_;
    int menusOpen_ = 0;
    Movement movement_;
    std::vector<Rect> builtFor_;
    WeakSelf<Controller> self_{this};
};

}  // namespace ulv::pivvery
