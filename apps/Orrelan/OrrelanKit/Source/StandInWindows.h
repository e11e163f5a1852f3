// The window source of a test build: made-up windows that the wheel can open on, turn, filter and
// act on without other apps, permissions or screen capture. Every act changes the made-up list and
// is told in one line.
#pragma once

#include "OrrelanKit/Desk/Desk.h"
#include "OrrelanKit/Source/WindowSource.h"

#include <functional>
#include <string>
#include <vector>

namespace ulv::orrelan {

class StandInWindows final : public WindowSource {
public:
    // `count` made-up windows, the last two of them minimized when there are more than two. The desk
    // only carries the deferred answers to the main thread.
    StandInWindows(int count, Desk& desk);

    // Told one line for every act; does nothing until set.
    void setSaid(std::function<void(const std::string&)> said) { said_ = std::move(said); }
    const std::vector<Window>& windows() const { return windows_; }

    void start() override {}
    bool isStandIn() const override { return true; }
    bool canAct() const override { return true; }
    bool canPicture() const override { return true; }
    bool canShade() const override { return true; }
    std::vector<Window> listWindows() override;
    std::optional<std::uint32_t> inUse() const override { return std::nullopt; }
    std::vector<Window> inFocusOrder(std::vector<Window> windows) const override { return windows; }
    void lookInDock(std::function<void(std::vector<Window>)> then) override;
    // Every made-up window has a title: never answers.
    void titles(const std::vector<Window>&, std::function<void(std::map<std::uint32_t, std::string>)>) override {}
    std::optional<QImage> icon(const Window&) override { return std::nullopt; }
    void picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) override;
    void setMinimized(const Window& window, bool to, Done then) override;
    void close(const Window& window, std::function<void(CloseOutcome)> then) override;
    void quitApp(const Window& of, std::function<void(std::optional<bool>)> then) override;
    void focus(const Window& window, std::optional<Rect> onto) override;
    bool open(const std::vector<std::filesystem::path>& files, const Window& with) override;
    void unshade(const Window& window, Done then) override;
    void shade(const Window& window, Done then) override;
    std::map<std::uint32_t, WindowState> boardStates() const override { return {}; }
    // Kept, never called: there are no boards.
    void setOnBoardsChanged(std::function<void()> handler) override { onBoardsChanged_ = std::move(handler); }

    // The card drawn for a made-up window: its hue by number, a light bar at the top, the number.
    static QImage card(std::uint32_t number, int width, int height);

private:
    void setState(std::uint32_t number, const WindowState& state);
    void say(const std::string& line) const {
        if (said_) said_(line);
    }

    Desk& desk_;
    std::vector<Window> windows_;
    std::function<void(const std::string&)> said_;
    std::function<void()> onBoardsChanged_;
};

}  // namespace ulv::orrelan
