// The one seam between the wheel's window sources and the running desktop: window-list records,
// running apps, other apps' windows as accessibility elements, the screens, the suite's notices, and
// the three serial queues on which the slow accessibility work runs. It knows windows only as
// numbers, processes and elements; what to list and what to do is its callers'.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "OrrelanKit/Desk/DeskWindow.h"
#include "Platform/Runtime/Subscription.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ulv::orrelan {

// One window of another app as accessibility presents it. Every read is a round trip to the X
// server bounded by the element's messaging time-out; called on the desk's queues.
class AppWindow {
public:
    virtual ~AppWindow() = default;
    // None when the number cannot be read.
    virtual std::optional<std::uint32_t> number() const = 0;
    // A text attribute ("AXSubrole", "AXTitle", "AXIdentifier"); none when missing.
    virtual std::optional<std::string> text(std::string_view attribute) const = 0;
    // False when missing.
    virtual bool minimized() const = 0;
    virtual std::optional<Size> size() const = 0;
    // Whether one of its children is a sheet.
    virtual bool hasSheet() const = 0;

    // How pressing its close button went.
    enum class Press { pressed, notAnswered, failed };
    virtual Press pressClose() = 0;
    // Minimizes (true) or restores it; whether the window manager took it.
    virtual bool setMinimized(bool to) = 0;
    // Its outer frame, top-left coordinates; none when it cannot be read.
    virtual std::optional<Rect> frame() const = 0;
    // The size first, then the position.
    virtual void setFrame(std::optional<Size> size, std::optional<Point> position) = 0;
    // Makes it its app's main window, raises it and makes it the active one.
    virtual void bringForward() = 0;
    // Presses the part its window publishes under `sought` (inside the part named `within`, when
    // given), searched within a bounded number of parts; whether one was found and pressed.
    virtual bool pressPart(std::string_view sought, std::optional<std::string_view> within) = 0;
};

class Desk {
public:
    enum class Queue {
        asking,     // acting on windows, one act after the other
        searching,  // looking for minimized and parked windows
        titling,    // reading titles the window list left empty
        picturing,  // taking previews, on the capture's own connection
    };
    // A running app as the desk knows it.
    struct App {
        std::int32_t pid = 0;
        std::optional<std::string> bundleID;  // the suite's bundles only
        std::string name;
    };

    virtual ~Desk() = default;

    // Runs `work` on that queue, `after` seconds from now (at once when not positive). Any thread.
    virtual void run(Queue on, double after, std::function<void()> work) = 0;
    // Runs `work` on the main thread `after` seconds from now. Any thread.
    virtual void onMain(double after, std::function<void()> work) = 0;

    // The records of those windows, leaving out the ones that no longer exist. Any thread.
    virtual std::vector<DeskWindow> windows(const std::vector<std::uint32_t>& numbers) = 0;
    // The window list front to back, desktop elements left out: the windows on screen, or all. Any thread.
    virtual std::vector<DeskWindow> list(bool onScreenOnly) = 0;
    // The whole list (as list(false)) with the active window, asked in the same round trips: an
    // opening reads both. `active` is none when no window is active or it could not be read.
    struct Listing {
        std::vector<DeskWindow> windows;
        std::optional<std::uint32_t> active;
    };
    virtual Listing listing() = 0;
    // Every window the server lists, desktop elements included (the looks after a close).
    virtual std::vector<DeskWindow> wholeList() = 0;
    // The running app with that suite bundle identifier: the holder of its bus name. Any thread.
    virtual std::vector<std::int32_t> pids(std::string_view bundleID) = 0;
    // The app of a process; none when it does not run. Any thread.
    virtual std::optional<App> app(std::int32_t pid) = 0;
    // The processes whose apps show in the taskbar: one of its top-level windows at least is a
    // normal window that does not ask to be left out of it. Main thread.
    virtual std::set<std::int32_t> inTaskbar() = 0;
    // The process of the active window; none when no window is active.
    virtual std::optional<std::int32_t> frontmost() = 0;
    virtual std::int32_t ownPID() const = 0;
    // The visible frame of every screen, top-left coordinates, the main screen first.
    virtual std::vector<Rect> screens() = 0;
    // The whole bounds of every display.
    virtual std::vector<Rect> displayBounds() = 0;

    // The app's windows; none when it cannot be asked (this program's own, or it did not answer).
    virtual std::optional<std::vector<std::shared_ptr<AppWindow>>> appWindows(std::int32_t pid, float timeout) = 0;
    // The window of that number, when it exists and belongs to the process.
    virtual std::shared_ptr<AppWindow> window(std::uint32_t number, std::int32_t pid, float timeout) = 0;
    // The icon of a window of the process: the one it carries, else its app's; none when neither
    // the window nor the process can be read.
    virtual std::optional<QImage> icon(std::uint32_t window, std::int32_t pid) = 0;

    // Whether this program may ask the process to quit: a process of this user, and none of the
    // window manager, the desktop's shell (the owners of its desktop and dock windows), the
    // session's leader and this program.
    virtual bool mayQuit(std::int32_t pid) = 0;
    // Asks the window manager to close the window politely; false without a display.
    virtual bool closeWindow(std::uint32_t number) = 0;
    // Brings the app of the process forward: its front window becomes the active one.
    virtual void activate(std::int32_t pid) = 0;
    // While held, a covered window keeps pixels of its own to be pictured: where no compositing
    // manager runs, the top-level windows are redirected, front to back, up to a bound on the server
    // memory they cost. Main thread.
    virtual Subscription keepWindowPixels() = 0;
    // A picture of the window's pixels at that size, or a problem text. Any thread but the main one.
    virtual std::variant<QImage, std::string> capture(std::uint32_t window, int width, int height) = 0;
    // A board as the screen shows it: the part of the screen its window covers, with the windows it
    // holds that are on screen drawn over it as they are stacked, and nothing else, at that size.
    // None when the board's window is not on screen; else the picture or a problem text. Any thread
    // but the main one.
    virtual std::optional<std::variant<QImage, std::string>> captureBoard(std::uint32_t board,
                                                                          const std::vector<std::uint32_t>& holds,
                                                                          int width, int height) = 0;
    // Hands the files to the app of the process through its desktop entry, when that takes files or
    // URLs; false when it is not known where it is.
    virtual bool open(const std::vector<std::filesystem::path>& files, std::int32_t pid) = 0;
    // `then` runs once on the main thread: true as soon as the process ends (at once when it does
    // not run), else at the end of the time whether it has ended by then.
    virtual void waitUntilGone(std::int32_t pid, double seconds, std::function<void(bool)> then) = 0;
    // The handler hears the process of each app that becomes active (true) or stops being (false).
    virtual Subscription hearApps(std::function<void(std::int32_t pid, bool active)> handler) = 0;
    // Tells those handlers at once what the system has told of the apps so far, whichever of the
    // app's events the main loop would have come to first. Main thread.
    virtual void hearAppsNow() = 0;

    // The suite's notices: posted with a text or none; heard on the main thread with the object's
    // text (none when the notice carries none).
    virtual void post(const std::string& name, const std::optional<std::string>& text) = 0;
    virtual Subscription observe(const std::string& name, std::function<void(std::optional<std::string>)> handler) = 0;

    // One line of the app's log, and the desktop's beep.
    virtual void log(const std::string& line) = 0;
    // A line that may name what the user has open: a private value, hidden where logs are shared.
    virtual void logPrivately(const std::string& line) = 0;
    virtual void beep() = 0;
};

}  // namespace ulv::orrelan
