// The contract every feature of an app keeps, and the features' fixed display names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMenu;

namespace ulv {

class FeaturePage;

// A unit of an app that can be switched on, stood down, launched and shut down; it adds items
// to the status menu, keeps its settings under its own name and brings a settings page. Features
// are objects with an identity, never copied; they belong to the main thread.
class Feature {
public:
    using TellTour = std::function<void(const std::string& event)>;

    Feature() = default;
    virtual ~Feature() = default;
    Feature(const Feature&) = delete;
    Feature& operator=(const Feature&) = delete;

    // Shown in the status menu, the settings window and the log.
    virtual std::string name() const = 0;
    // One sentence that says what it does.
    virtual std::string summary() const = 0;
    // Its own switch, which it keeps in its settings.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Stood down for now, whatever its switch says; the app's feature list sets it.
    virtual bool isSuspended() const = 0;
    virtual void setSuspended(bool suspended) = 0;
    // Sets it up once as the app starts.
    virtual void launch() = 0;
    // Starts its input watching; true once it runs (the app asks again later while it is false).
    virtual bool startWatching() = 0;
    // Stops it as the app quits, putting back what it changed.
    virtual void shutDown() = 0;
    virtual void addMenuItems(QMenu& menu) = 0;
    virtual FeaturePage& page() = 0;
    // How it tells the guided tour that an event happened; the app sets it.
    virtual TellTour tellTour() const = 0;
    virtual void setTellTour(TellTour tell) = 0;
    // The name of a permission it needs and lacks now.
    virtual std::optional<std::string> missingPermission() const = 0;
    // The name its log lines carry: its name unless it says otherwise.
    virtual std::string logName() const { return name(); }

    // Enabled and not suspended; the suspension is not asked of a feature that is off.
    bool isActive() const { return isEnabled() && !isSuspended(); }
};

namespace FeatureNames {
inline constexpr std::string_view moveResize = "Hover Move & Resize";
inline constexpr std::string_view shading = "Roll Up";
inline constexpr std::string_view moveMenu = "Move Menu";
}  // namespace FeatureNames

}  // namespace ulv
