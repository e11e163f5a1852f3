// The desk over the running system.
#pragma once

#include "ShadingKit/Access/ShadeDesk.h"

namespace ulv {

// Keeps no state; any thread.
class LiveShadeDesk final : public ShadeDesk {
public:
    HideLook::Parking park(const ShadeWindow& window, Point from, Size size,
                           const std::vector<Rect>& displays) const override;
    AppFacts facts(const Processes::RunningApp& of) const override;
    bool isOutOfSight(const Rect& frame, const std::vector<Rect>& displays) const override;
    std::vector<FromDock> restoreFromDock(const std::vector<DockEntry>& windows) const override;
    bool isRunning(std::int32_t pid, std::optional<double> launchedAt) const override;
    bool windowServerHas(std::uint32_t window) const override;
    std::optional<std::string> programOf(std::optional<std::uint32_t> window, std::int32_t pid) const override;
    std::vector<Launch> launches(const std::string& program) const override;
    using ShadeDesk::canShade;
    bool canShade(const ShadeWindow& window, const ShadeWindow::Look& look, std::int32_t ownPID) const override;
    std::vector<std::shared_ptr<ShadeWindow>> windows(std::int32_t of) const override;
    // The apps of bundles listed once, on first need; each other process read, and each other program
    // looked for, once.
    std::unique_ptr<Running> runningNow() const override;
};

}  // namespace ulv
