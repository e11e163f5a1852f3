// Parking with a read-back (and minimizing where the window manager keeps part of a window on
// screen), running apps from /proc, and the window list.
#include "ShadingKit/Access/LiveShadeDesk.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/AppInfo.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Desktop/Accessibility.h"
#include "ShadingCore/Watch/ShadedWindows.h"
#include "ShadingKit/Access/LiveShadeWindow.h"

#include <cmath>
#include <map>

namespace ulv {

namespace {

std::optional<double> unixTime(const std::optional<Date>& d) {
    if (!d) return std::nullopt;
    return d->unixSeconds();
}

// The process is there, and is the one launched then (within a second) when both launch times are known.
bool isSameRun(const std::optional<Processes::RunningApp>& app, std::optional<double> launchedAt) {
    if (!app || app->terminated) return false;
    if (!launchedAt || !app->launchDate) return true;
    return std::abs(app->launchDate->unixSeconds() - *launchedAt) < 1;
}

// A program named by a bundle identifier, which never holds a colon nor begins with "/" as the other
// ways of naming a program do, runs from a bundle: the apps of bundles, listed once, answer for it.
bool namesABundle(const std::string& program) {
    return !program.empty() && program.front() != '/' && program.find(':') == std::string::npos;
}

class LookedAtOnce final : public ShadeDesk::Running {
public:
    explicit LookedAtOnce(const ShadeDesk& desk) : desk_(desk) {}

    bool isRunning(std::int32_t pid, std::optional<double> launchedAt) override {
        auto found = processes_.find(pid);
        if (found == processes_.end()) found = processes_.emplace(pid, Processes::runningApp(pid)).first;
        return isSameRun(found->second, launchedAt);
    }
    std::vector<ShadeDesk::Launch> launches(const std::string& program) override {
        if (auto known = launches_.find(program); known != launches_.end()) return known->second;
        std::vector<ShadeDesk::Launch> found;
        if (namesABundle(program)) {
            if (!bundled_) bundled_ = Processes::runningApps();
            for (const Processes::RunningApp& app : *bundled_)
                if (!app.terminated && app.bundleIdentifier == program)
                    found.push_back(ShadeDesk::Launch{app.identity.pid, unixTime(app.launchDate)});
        } else {
            found = desk_.launches(program);
        }
        return launches_.emplace(program, std::move(found)).first->second;
    }

private:
    const ShadeDesk& desk_;
    std::map<std::int32_t, std::optional<Processes::RunningApp>> processes_;
    std::optional<std::vector<Processes::RunningApp>> bundled_;
    std::map<std::string, std::vector<ShadeDesk::Launch>> launches_;
};

}  // namespace

HideLook::Parking LiveShadeDesk::park(const ShadeWindow& window, Point from, Size size,
                                      const std::vector<Rect>& displays) const {
    const Point spot = OffScreen::spot(size, from, displays, OffScreen::fennicShowing);
    window.setPosition(spot);
    // Where it went, with its title, at one look.
    const ShadeWindow::Look there = window.look();
    const auto& at = there.position;
    if (at && !ShadedWindows::isNear(*at, from)) {
        if (OffScreen::isOutOfSight(Rect(*at, size), displays)) return HideLook::Parking::parked(from, *at, size, there.title);
        window.setPosition(from);
        // The window manager keeps part of the window on screen wherever it is asked to go: it is
        // hidden by minimizing it instead, from where it was.
        if (window.setMinimized(true)) return HideLook::Parking::minimized(from, size, there.title);
        return HideLook::Parking::notHidden(*at);
    }
    window.setPosition(from);
    return HideLook::Parking::unmoved();
}

ShadeDesk::AppFacts LiveShadeDesk::facts(const Processes::RunningApp& of) const {
    const std::string processName = of.executable.filename().string();
    std::string name = processName;
    if (of.bundlePath && of.bundleIdentifier) {
        if (auto info = BundleInfo::read(of.bundlePath->string()))
            name = AppInfo::nameIn(&info->infoDictionary(), processName);
    }
    return AppFacts{name, unixTime(of.launchDate), of.bundleIdentifier};
}

bool LiveShadeDesk::isOutOfSight(const Rect& frame, const std::vector<Rect>& displays) const {
    return OffScreen::isOutOfSight(frame, displays);
}

std::vector<ShadeDesk::FromDock> LiveShadeDesk::restoreFromDock(const std::vector<DockEntry>& windows) const {
    std::vector<Shader::Minimized> asked;
    for (const DockEntry& e : windows) {
        const auto* live = dynamic_cast<const LiveShadeWindow*>(e.window.get());
        if (!live) {
            std::vector<FromDock> untouched;
            for (const DockEntry& each : windows) untouched.push_back(FromDock{false, each.window});
            return untouched;
        }
        asked.push_back(Shader::Minimized{live->element(), e.number, e.point, e.pid});
    }
    std::vector<FromDock> result;
    for (const Shader::Restored& r : Shader::restoreMinimized(asked))
        result.push_back(FromDock{r.restored, std::make_shared<LiveShadeWindow>(r.element)});
    return result;
}

bool LiveShadeDesk::isRunning(std::int32_t pid, std::optional<double> launchedAt) const {
    return isSameRun(Processes::runningApp(pid), launchedAt);
}

bool LiveShadeDesk::windowServerHas(std::uint32_t window) const { return WindowList::window(window).has_value(); }

std::optional<std::string> LiveShadeDesk::programOf(std::optional<std::uint32_t> window, std::int32_t pid) const {
    auto identity = AppIdentities::of(window, pid);
    if (!identity) return std::nullopt;
    return identity->text();
}

std::vector<ShadeDesk::Launch> LiveShadeDesk::launches(const std::string& program) const {
    std::vector<Launch> found;
    const auto identity = AppIdentity::fromText(program);
    if (!identity) return found;
    for (const AppIdentities::Running& copy : AppIdentities::runningAs(*identity))
        found.push_back(Launch{copy.pid, unixTime(copy.launchDate)});
    return found;
}

bool LiveShadeDesk::canShade(const ShadeWindow& window, const ShadeWindow::Look& look, std::int32_t ownPID) const {
    if (isOursByAccessibility(window, ownPID)) return false;
    if (!look.position || !look.size) return false;
    if (!window.canMove()) return false;
    if (look.isFullScreen) return false;
    return !look.isMinimized;
}

std::unique_ptr<ShadeDesk::Running> LiveShadeDesk::runningNow() const { return std::make_unique<LookedAtOnce>(*this); }

std::vector<std::shared_ptr<ShadeWindow>> LiveShadeDesk::windows(std::int32_t of) const {
    std::vector<std::shared_ptr<ShadeWindow>> out;
    for (const AXUIElement& e : Shader::appWindows(AX::createApplication(of)))
        out.push_back(std::make_shared<LiveShadeWindow>(e));
    return out;
}

}  // namespace ulv
