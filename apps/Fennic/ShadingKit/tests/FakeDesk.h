// A desk and windows of the tests' own for the engine's recovery and watching: windows that are where
// a test puts them and answer as it says, and a system of running apps and listed windows.
#pragma once

#include "ShadingKit/Access/ShadeDesk.h"
#include "ShadingKit/Access/ShadeWindow.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::test {

class FakeWindow final : public ShadeWindow {
public:
    FakeWindow(std::optional<std::uint32_t> number, std::int32_t pid, std::optional<Rect> frame)
        : frame(frame), number_(number), pid_(pid) {}

    // What the window is like now; what it was asked.
    mutable std::optional<Rect> frame;
    mutable bool minimized = false;
    mutable std::optional<std::string> titled = "Notes";
    bool gone = false;          // reads as invalid
    bool comesBack = true;      // a bring-back arrives
    bool checkedMoveArrives = true;
    mutable std::vector<Point> broughtTo;
    mutable std::vector<Point> movedTo;

    std::optional<std::uint32_t> number() const override { return number_; }
    std::int32_t pid() const override { return pid_; }
    bool isOwn() const override { return false; }
    bool isMinimized() const override { return minimized; }
    std::optional<Point> position() const override {
        if (gone || !frame) return std::nullopt;
        return frame->origin;
    }
    std::optional<Size> size() const override {
        if (gone || !frame) return std::nullopt;
        return frame->size;
    }
    bool isSame(const ShadeWindow& other) const override { return &other == this; }
    bool bringBack(Point to, Size, const std::vector<Rect>&) const override {
        broughtTo.push_back(to);
        if (!comesBack) return false;
        minimized = false;
        if (frame) frame->origin = to;
        return true;
    }
    Reading readPosition() const override { return Reading{position(), gone}; }
    std::optional<std::string> title() const override { return gone ? std::nullopt : titled; }
    void move(Point to) const override {
        movedTo.push_back(to);
        if (frame) frame->origin = to;
    }
    bool moveChecked(Point to, Size, const std::vector<Rect>&) const override {
        movedTo.push_back(to);
        if (!checkedMoveArrives) return false;
        if (frame) frame->origin = to;
        return true;
    }
    bool canMove() const override { return true; }
    bool isFullScreen() const override { return false; }
    void setPosition(Point to) const override { move(to); }
    bool setMinimized(bool m) const override {
        minimized = m;
        return true;
    }
    void withEnhancedUIOff(const std::function<void()>& body) const override { body(); }
    bool restore(Point to, Size size, const std::vector<Rect>& displays, bool, bool, std::optional<std::uint32_t>) const override {
        return bringBack(to, size, displays);
    }
    void closeOrMinimize(Shader::AfterUnshading) const override {}
    bool isStandardWindow() const override { return true; }
    void raise() const override {}

private:
    std::optional<std::uint32_t> number_;
    std::int32_t pid_;
};

class FakeDesk final : public ShadeDesk {
public:
    struct App {
        std::optional<double> launchTime;
        std::optional<std::string> bundleID;
        std::vector<std::shared_ptr<FakeWindow>> windows;
    };
    std::map<std::int32_t, App> running;
    std::set<std::uint32_t> serverHas;
    // How often what runs was looked at as a whole; whose windows were listed, in order, with what
    // happens meanwhile (time passing, say).
    mutable int looks = 0;
    mutable std::vector<std::int32_t> windowsAsked;
    std::function<void()> whileListingWindows;

    std::shared_ptr<FakeWindow> open(std::int32_t pid, std::optional<std::uint32_t> number, std::optional<Rect> frame) {
        auto window = std::make_shared<FakeWindow>(number, pid, frame);
        running[pid].windows.push_back(window);
        if (number) serverHas.insert(*number);
        return window;
    }

    HideLook::Parking park(const ShadeWindow&, Point, Size, const std::vector<Rect>&) const override {
        return HideLook::Parking::unmoved();
    }
    AppFacts facts(const Processes::RunningApp&) const override { return {}; }
    bool isOutOfSight(const Rect&, const std::vector<Rect>&) const override { return false; }
    std::vector<FromDock> restoreFromDock(const std::vector<DockEntry>& windows) const override {
        std::vector<FromDock> out;
        for (const auto& w : windows) out.push_back(FromDock{false, w.window});
        return out;
    }
    bool isRunning(std::int32_t pid, std::optional<double> launchedAt) const override {
        auto found = running.find(pid);
        if (found == running.end()) return false;
        if (!launchedAt || !found->second.launchTime) return true;
        return std::abs(*found->second.launchTime - *launchedAt) < 1;
    }
    bool windowServerHas(std::uint32_t window) const override { return serverHas.contains(window); }
    std::optional<std::string> programOf(std::optional<std::uint32_t>, std::int32_t pid) const override {
        auto found = running.find(pid);
        return found == running.end() ? std::nullopt : found->second.bundleID;
    }
    std::vector<Launch> launches(const std::string& bundleID) const override {
        std::vector<Launch> out;
        for (const auto& [pid, app] : running)
            if (app.bundleID == bundleID) out.push_back(Launch{pid, app.launchTime});
        return out;
    }
    bool canShade(const ShadeWindow&, const ShadeWindow::Look&, std::int32_t) const override { return true; }
    std::vector<std::shared_ptr<ShadeWindow>> windows(std::int32_t of) const override {
        windowsAsked.push_back(of);
        if (whileListingWindows) whileListingWindows();
        auto found = running.find(of);
        if (found == running.end()) return {};
        return {found->second.windows.begin(), found->second.windows.end()};
    }
    std::unique_ptr<Running> runningNow() const override {
        ++looks;
        return ShadeDesk::runningNow();
    }
};

}  // namespace ulv::test
