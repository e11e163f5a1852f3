// The system around the windows, as the roll-up engine asks it: parking spots, running apps and
// the window list.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Processes/Processes.h"
#include "ShadingKit/Access/HideLook.h"
#include "ShadingKit/Access/ShadeWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class ShadeDesk {
public:
    struct AppFacts {
        std::string name;
        std::optional<double> launchTime;  // seconds since 1970
        std::optional<std::string> bundleID;
        friend bool operator==(const AppFacts&, const AppFacts&) = default;
    };
    struct DockEntry {
        std::shared_ptr<ShadeWindow> window;
        std::optional<std::uint32_t> number;
        Point point;
        std::int32_t pid = 0;
    };
    struct FromDock {
        bool restored = false;
        std::shared_ptr<ShadeWindow> window;
    };
    struct Launch {
        std::int32_t pid = 0;
        std::optional<double> launchTime;  // seconds since 1970
        friend bool operator==(const Launch&, const Launch&) = default;
    };

    // The running processes as one look sees them: looked at once, and each process asked of at most
    // once, however many records ask.
    class Running {
    public:
        virtual ~Running() = default;
        virtual bool isRunning(std::int32_t pid, std::optional<double> launchedAt) = 0;
        virtual std::vector<Launch> launches(const std::string& bundleID) = 0;
    };

    virtual ~ShadeDesk() = default;

    // Moves the window out of sight with a few points showing; never leaves it showing there.
    virtual HideLook::Parking park(const ShadeWindow& window, Point from, Size size,
                                   const std::vector<Rect>& displays) const = 0;
    virtual AppFacts facts(const Processes::RunningApp& of) const = 0;
    virtual bool isOutOfSight(const Rect& frame, const std::vector<Rect>& displays) const = 0;
    // In the order given.
    virtual std::vector<FromDock> restoreFromDock(const std::vector<DockEntry>& windows) const = 0;
    // The process runs, and is the one launched then (within a second) when a launch time is given.
    virtual bool isRunning(std::int32_t pid, std::optional<double> launchedAt) const = 0;
    virtual bool windowServerHas(std::uint32_t window) const = 0;
    // The program a window (when its number is known) and its process belong to, in the form the
    // record keeps (AppIdentity's text: a suite app's bundle identifier, a desktop entry, or the
    // executable); none when neither can be read.
    virtual std::optional<std::string> programOf(std::optional<std::uint32_t> window, std::int32_t pid) const = 0;
    // The running copies of a program given in that form (older records' bundle identifiers among it).
    virtual std::vector<Launch> launches(const std::string& program) const = 0;
    // Over the look taken of the window.
    virtual bool canShade(const ShadeWindow& window, const ShadeWindow::Look& look, std::int32_t ownPID) const = 0;
    bool canShade(const ShadeWindow& window, std::int32_t ownPID) const {
        return !isOursByAccessibility(window, ownPID) && canShade(window, window.look(), ownPID);
    }
    // One of this app's windows reached through accessibility rather than as its own: refused
    // before anything is read of it.
    static bool isOursByAccessibility(const ShadeWindow& window, std::int32_t ownPID) {
        return window.pid() == ownPID && !window.isOwn();
    }
    virtual std::vector<std::shared_ptr<ShadeWindow>> windows(std::int32_t of) const = 0;
    // One look at what runs, for a sweep's many questions; by default each question is the desk's own.
    virtual std::unique_ptr<Running> runningNow() const;
};

namespace detail {
class AskingDesk final : public ShadeDesk::Running {
public:
    explicit AskingDesk(const ShadeDesk& desk) : desk_(desk) {}
    bool isRunning(std::int32_t pid, std::optional<double> launchedAt) override { return desk_.isRunning(pid, launchedAt); }
    std::vector<ShadeDesk::Launch> launches(const std::string& bundleID) override { return desk_.launches(bundleID); }

private:
    const ShadeDesk& desk_;
};
}  // namespace detail

inline std::unique_ptr<ShadeDesk::Running> ShadeDesk::runningNow() const { return std::make_unique<detail::AskingDesk>(*this); }

}  // namespace ulv
