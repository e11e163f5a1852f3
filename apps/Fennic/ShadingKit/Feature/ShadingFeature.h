// The app's roll-up feature: it owns the engine, the trigger keys and their page, and the click
// watcher; registers the click gesture and the two shortcuts with the app's gestures, holds the two
// hot keys, keeps the watcher's switches current, asks for the screen's pictures when colours are to
// match, gives its status-menu items, tells the tour what happened and says what it took.
#pragma once

#include "ShadingKit/Click/TitleBarClickWatcher.h"
#include "ShadingKit/Engine/Shader.h"
#include "ShadingKit/Feature/ShadingSettings.h"
#include "ShadingKit/Page/SettingsWindowController.h"

#include "ShadingCore/Feature/ShadingSwitches.h"

#include "FeaturesSharedKit/Feature/AccessWatch.h"
#include "FeaturesSharedKit/Feature/Feature.h"
#include "FeaturesSharedKit/Feature/FeatureStore.h"
#include "FeaturesSharedKit/Input/InputWatch.h"
#include "FeaturesSharedKit/Keys/KeyGesture.h"
#include "FeaturesSharedKit/Keys/KeyGestures.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace ulv {

class GestureTarget;

// Main thread only.
class ShadingFeature final : public Feature {
public:
    struct Seams {
        Shader::Seams shader;
        // The user defaults under "shading.".
        FeatureStore store;
        TitleBarClickWatcher::Seams watcher;
        // The screen's pictures: granted on X11, where any client may read the screen; the system's
        // own ask and its settings page, which X11 has none of.
        std::function<bool()> screenRecordingGranted;
        std::function<void()> askScreenRecording;
        std::function<void()> openScreenRecordingSettings;
        // The suite's permission panel.
        std::function<void(const std::string& line, std::function<void()> allow, std::function<void()> notNow)>
            showRequest;
        // A global hot key, with whether it could be taken; given back when the subscription ends.
        std::function<std::pair<bool, Subscription>(std::int64_t code, Qt::KeyboardModifiers modifiers,
                                                    std::function<void()> pressed)>
            hotKey;
        std::function<bool()> isTestBuild;
        std::function<bool()> testHooksOn;
        // ".took" of the build's flavor.
        std::function<void(const std::string& took)> postTook;
        std::function<void(const LogMessage&)> say;
        // Calls `last` when the toolkit's X connection broke and the program is about to end (the
        // live one: `LostDisplay::whenLost`); none in tests that do not ask for it.
        std::function<Subscription(std::function<void()> last)> whenDisplayLost;

        static Seams live();
    };

    static const KeyGesture click;
    static constexpr const char* shortcutID = "Shading.shortcut";
    static constexpr const char* allShortcutID = "Shading.all";

    // The target is accepted, not kept.
    ShadingFeature(KeyGestures& gestures, InputWatch& input, GestureTarget& target, Seams seams = Seams::live());
    ~ShadingFeature() override;

    // Feature.
    std::string name() const override;
    std::string summary() const override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    bool isSuspended() const override { return isSuspended_; }
    void setSuspended(bool suspended) override;
    void launch() override;
    bool startWatching() override;
    void shutDown() override;
    // The toolkit's X connection broke and the program ends: every window is brought back at once,
    // over the platform's own connection, and one line says how that went.
    void displayLost();
    void addMenuItems(QMenu& menu) override;
    FeaturePage& page() override { return *settingsPage_; }
    TellTour tellTour() const override { return tellTour_; }
    void setTellTour(TellTour tell) override { tellTour_ = std::move(tell); }
    std::optional<std::string> missingPermission() const override;
    std::string logName() const override { return "Shading"; }

    // What the stored switches say now, and what is live.
    ShadingSwitches switches() const;
    ShadingState state() const;

    std::optional<std::string> rollUpForTour() const;
    // The strip of the window rolled up last (screen coordinates, top-left); none while none is.
    std::optional<Rect> lastStripFrame() const;
    QWidget* strip(std::uint32_t numbered) const;
    bool bringBack(QWidget* own);
    std::optional<bool> mayPictureTheScreen() const;
    void allowScreenRecording();
    bool askedThisRun() const { return askedThisRun_; }
    bool askedForScreenRecording() const { return askedForScreenRecording_; }
    std::function<void()> onAskedForScreenRecording;
    // False, and nothing stored, for a text that names no place.
    bool setClickPlace(const std::string& named);
    // In a test build, the process counts as the boards app.
    static void takeAsBoardsForTests(std::int32_t pid);

    // The page's switches.
    void setClickOn(bool on);
    void setShortcutOn(bool on);
    void setAllShortcutOn(bool on);
    void storeClickPlace(ClickPlace place);

    // The status menu's actions.
    void toggleFront();
    void toggleAll();
    void allowScreenRecordingFromMenu() { allowScreenRecording(); }
    void unshadeAll();

    Shader& shader() { return *shader_; }
    ShadingKit::Settings& settings() { return *settings_; }
    TitleBarClickWatcher& watcher() { return *watcher_; }
    AccessWatch& access() { return access_; }
    // Whether each hot key is held now.
    bool holdsHotKey() const { return static_cast<bool>(hotKey_); }
    bool holdsAllHotKey() const { return static_cast<bool>(allHotKey_); }
    // Test seam: a granted access check counts as lost.
    bool accessLostForTest = false;
    bool watcherTakenOut() const { return watcherTakenOut_; }
    bool isLaunched() const { return launched_; }

private:
    void applyActivity();
    void registerHotKeys();
    void updateTriggerFlags();
    void storeSwitch(std::string_view key, bool on);
    void wantsScreenRecording();
    void accessChecked(bool granted);
    void takeHotKey(const FlagShortcut& keys, bool all, Subscription& into, std::optional<std::string>& problem);
    void hotKeyPressed(bool all);
    void keysChanged();

    KeyGestures& gestures_;
    InputWatch& input_;
    AccessWatch access_;
    Seams seams_;
    std::unique_ptr<Shader> shader_;
    Subscription hotKey_;
    Subscription allHotKey_;
    bool isSuspended_ = false;
    bool launched_ = false;
    bool askedForScreenRecording_ = false;
    bool askedThisRun_ = false;
    std::unique_ptr<ShadingKit::Settings> settings_;
    std::unique_ptr<ShadingKit::SettingsWindowController> settingsPage_;
    TellTour tellTour_ = [](const std::string&) {};
    bool watcherTakenOut_ = false;
    Subscription inputObservation_;
    Subscription displayLost_;
    std::unique_ptr<TitleBarClickWatcher> watcher_;
    WeakSelf<ShadingFeature> self_{this};
};

}  // namespace ulv
