// The one seam between the wheel and the windows of this desktop: everything the wheel shows of a
// window and everything it does to one goes through a window source, live or made up.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanCore/Rules/WindowSourceRules.h"
#include "OrrelanCore/Windows/Window.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ulv::orrelan {

// Main thread only: every requirement is called there, and every completion runs there, at most once.
class WindowSource {
public:
    using Done = std::function<void(bool)>;

    virtual ~WindowSource() = default;

    // Starts the watches of the suite apps; called once.
    virtual void start() = 0;
    virtual bool isStandIn() const = 0;
    // Windows of other apps can be acted on.
    virtual bool canAct() const = 0;
    // Previews may be taken.
    virtual bool canPicture() const = 0;
    // The shading app runs and takes requests.
    virtual bool canShade() const = 0;
    // The windows to offer at this opening.
    virtual std::vector<Window> listWindows() = 0;
    // The window in use when the windows were last listed.
    virtual std::optional<std::uint32_t> inUse() const = 0;
    virtual std::vector<Window> inFocusOrder(std::vector<Window> windows) const = 0;
    // Minimized windows (and the suite apps' settings windows), found away from the main thread.
    virtual void lookInDock(std::function<void(std::vector<Window>)> then) = 0;
    // Titles by window number for the given windows whose titles were empty.
    virtual void titles(const std::vector<Window>& of, std::function<void(std::map<std::uint32_t, std::string>)> then) = 0;
    virtual std::optional<QImage> icon(const Window& of) = 0;
    // A preview at that size in pixels, or none (the card keeps its icon).
    virtual void picture(const Window& of, double width, double height,
                         std::function<void(std::optional<QImage>)> then) = 0;
    virtual void setMinimized(const Window& window, bool to, Done then) = 0;
    virtual void close(const Window& window, std::function<void(CloseOutcome)> then) = 0;
    // False when the app was not asked to quit, true when it went within the patience, none when it
    // was asked and still runs (taken to be asking something first).
    virtual void quitApp(const Window& of, std::function<void(std::optional<bool>)> then) = 0;
    // Raises the window, rolling it or its board down first when needed; with a screen frame (top-left
    // coordinates), a window off the screens is brought onto it.
    virtual void focus(const Window& window, std::optional<Rect> onto) = 0;
    // Hands dropped files to the window's app; whether they were handed over.
    virtual bool open(const std::vector<std::filesystem::path>& files, const Window& with) = 0;
    virtual void unshade(const Window& window, Done then) = 0;
    virtual void shade(const Window& window, Done then) = 0;
    // The boards app's boards, by board window number.
    virtual std::map<std::uint32_t, WindowState> boardStates() const = 0;
    // Called each time the boards change; the wheel sets it once.
    virtual void setOnBoardsChanged(std::function<void()> handler) = 0;
    // The wheel has closed: what the source keeps for an opening may go.
    virtual void wheelClosed() {}
};

}  // namespace ulv::orrelan
