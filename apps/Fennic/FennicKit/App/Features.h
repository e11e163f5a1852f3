// The app's set of features (here the one roll-up feature) with what they share: the gestures, the
// input watch, the gesture target and the settings window. It applies the app's own switch, starts
// the features and keeps trying until each watches, and answers the app's questions about keys,
// permissions and menus.
#pragma once

#include "FennicKit/Settings/SettingsWindow.h"

#include "ShadingKit/Feature/ShadingFeature.h"

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/State/SettingsStore.h"
#include "FeaturesSharedKit/Input/InputWatch.h"
#include "FeaturesSharedKit/Keys/KeyGestures.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Runtime/WeakSelf.h"
#include "WindowSharedKit/Target/GestureTarget.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;

namespace ulv {

// Main thread only.
class Features {
public:
    struct Seams {
        std::function<bool()> accessGranted;
        std::function<void()> noteAtLaunch;
        // Tells the handler when this app must stand its keys down, while another suite app records.
        std::function<void(std::function<void(bool)>)> standDown;
        std::function<void(const LogMessage&)> say;  // the log under the part "App"
        std::function<std::string(std::optional<bool> accessibility, const std::string& extra)> launchLine;
        // Where the app's own switch is kept.
        SettingsStore* defaults = nullptr;
        std::function<std::optional<std::string>()> bundleID;
        std::function<std::unique_ptr<InputWatch>(KeyGestures&)> input;
        ShadingFeature::Seams shading;

        static Seams live();
    };

    // The app's own switch, apart from the feature's.
    static constexpr const char* enabledKey = "enabled";
    // How often the features still waiting to watch are tried again.
    static constexpr double retryEvery = 1.0;

    explicit Features(Seams seams = Seams::live());
    ~Features();
    Features(const Features&) = delete;
    Features& operator=(const Features&) = delete;

    KeyGestures gestures;
    GestureTarget target;
    SettingsWindow settingsWindow;

    InputWatch& input() { return *input_; }
    ShadingFeature& shading() { return *shading_; }
    const std::vector<Feature*>& all();
    // Told when anything the hub sees may have changed.
    std::function<void()> onChanged;

    bool enabled() const;
    void setEnabled(bool enabled);

    void start();
    void shutDown();
    void showSettings();
    void refreshSettings();

    std::vector<SuiteKeys::Entry> keys() const;
    std::optional<std::string> setKeys(const SuiteKeys::Entry& entry);
    std::optional<std::string> missingPermission();
    std::optional<bool> mayPictureTheScreen() const { return shading_->mayPictureTheScreen(); }
    bool askedForScreenRecording() const { return shading_->askedThisRun(); }
    void allowScreenRecording() { shading_->allowScreenRecording(); }
    std::optional<Rect> lastStripFrame() const { return shading_->lastStripFrame(); }
    std::optional<std::string> rollUpForTour() const { return shading_->rollUpForTour(); }

    // Every feature's status-menu items, in order; the caller takes them.
    std::vector<QAction*> statusMenuItems();

    // Whether the permission was there when the features started; the features still waiting to
    // watch, and whether the retry timer runs.
    std::optional<bool> accessAtLaunch() const { return accessAtLaunch_; }
    const std::vector<Feature*>& waiting() const { return waiting_; }
    bool isRetrying() const { return static_cast<bool>(permissionTimer_); }
    // One retry, as the timer makes it.
    void retry();

private:
    void applyOnSwitch();
    void waitForPermissions();
    void changed();

    Seams seams_;
    std::unique_ptr<InputWatch> input_;
    std::unique_ptr<ShadingFeature> shading_;
    std::vector<Feature*> all_;
    std::unique_ptr<Timer> permissionTimer_;
    std::vector<Feature*> waiting_;
    std::optional<bool> accessAtLaunch_;
    WeakSelf<Features> self_{this};
};

}  // namespace ulv
