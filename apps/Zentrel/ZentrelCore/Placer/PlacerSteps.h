// The wait for an app's window once it was opened or asked for a new one: look every few hundredths of
// a second, move the window into the box when it comes, move a new window that opened as a tab out
// first, and read the window again a moment later in case the app moved it; once placed, a window the
// app sets back as it stood before is placed again while the wait for it would have lasted. The
// platform is seen only through the desk, and the caller passes the time in.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace ulv::zentrel {

// The timings of a placing, in seconds, and the rules built on them.
namespace PlacerWait {

inline constexpr double look = 0.04;            // between two looks
inline constexpr double hidden = 3;             // a hidden launch with no window by then is shown
inline constexpr double recheck = 0.7;          // after placing, when the window is read again
inline constexpr double afterDetaching = 0.4;   // the pause after a tab was moved out
inline constexpr double detach = 2;             // how long moving a tab out is retried
inline constexpr double askAgain = 0.3;         // before an app whose menus could not be read is asked again
inline constexpr int setBackAgain = 3;          // how often a placed window the app set back is placed again

// How long a window is waited for: less when a running app was asked for a new one.
double patience(bool newWindow);
bool showsHidden(bool stillHidden, double waited);
bool givesUp(double waited, bool newWindow);
// An app of the regular kind makes windows; any other is a menu bar app.
bool hasWindowsToMake(bool regularApp);

}  // namespace PlacerWait

// Where a window moved and sized into a box ended up.
enum class Landing { inTheBox, keepsItsSize, notInPlace };

namespace Landings {

inline constexpr double sizeGive = 1;   // points a size may differ by and still be the box's
inline constexpr double placeGive = 2;  // points a corner may differ by and still be the box's

Landing of(const Rect& reached, const Rect& askedInto);

}  // namespace Landings

// A rectangle for log lines: "(x, y) w × h" in whole points.
std::string describe(const Rect& rect);

// How a placing ended.
enum class PlacerOutcome { placed, noWindowInTime, wouldNotMove, appQuit, tabNotMovedOut, other };

// What the steps need of the platform; `Window` is the platform's handle of a window.
template <typename Window>
class PlacerDesk {
public:
    virtual ~PlacerDesk() = default;
    virtual bool hasQuit() = 0;
    virtual bool makesWindows() = 0;
    virtual std::string appName() = 0;
    // The window that may be taken now; none while there is none.
    virtual std::optional<Window> focusedWindow() = 0;
    // The window's frame now; none when it cannot be read.
    virtual std::optional<Rect> frame(const Window& window) = 0;
    // Moves and sizes the window into the box; the frame it reached, none when it could not be moved.
    virtual std::optional<Rect> place(const Window& window) = 0;
    // The numbers of all the app's windows now; none when they cannot be read.
    virtual std::optional<std::set<std::uint32_t>> windowNumbers() = 0;
    // Presses Move Tab to New Window; true when it was pressed.
    virtual bool detachTab() = 0;
    virtual void showApp() = 0;
    virtual void bringForward() = 0;
    virtual void log(const std::string& line) = 0;
};

namespace PlacerNotes {
std::string appQuitBefore();
std::string appQuitAfter();
std::string placedAgain(const Rect& frame);
std::string placedAgainAfterSettingBack(const Rect& frame);
std::string menuBarApp();
std::string madeNoWindowWhileHidden(const std::string& appName);
std::string noWindowWithin(bool newWindow);
std::string openedAsTab(const std::string& appName);
std::string tabNotMovedOut();
std::string wouldNotMove();
std::string stoppedWaiting();
}  // namespace PlacerNotes

template <typename Window>
class PlacerSteps {
public:
    // What a look that ends the placing gives: the outcome, and a log sentence without the app's name.
    struct End {
        PlacerOutcome outcome = PlacerOutcome::other;
        std::optional<std::string> note;
        friend bool operator==(const End&, const End&) = default;
    };

    // `existing`: the app's window numbers when it was asked for a new window; none when it was opened.
    PlacerSteps(std::optional<std::set<std::uint32_t>> existing, bool launchedHidden, bool bringForwardWhenPlaced)
        : existing_(std::move(existing)), bringForwardWhenPlaced_(bringForwardWhenPlaced), stillHidden_(launchedHidden) {}

    // One look at `now` seconds; an end when the placing is over, none while it goes on.
    std::optional<End> look(double now, PlacerDesk<Window>& desk);

    // After the placing ended placed, one look at a window the app may still set back to where or as
    // large as it stood before it was placed: a toolkit may answer the placing's move late, the later
    // the busier the machine, with its own configure of the window as it had it. The window is placed
    // again when the app did so, and looked at again a moment later; a move of anyone else (a person's
    // drag) ends the looks and stays. False when no more looks are wanted: as long as the wait for a
    // window has passed since it was placed, the window was set back too often, or cannot be read.
    bool keep(double now, PlacerDesk<Window>& desk);

    // The end of a placing given up from outside.
    End abandon(PlacerDesk<Window>& desk) { return end(desk, PlacerOutcome::other, PlacerNotes::stoppedWaiting()); }

    bool stillHidden() const { return stillHidden_; }
    const std::optional<Window>& placed() const { return placed_; }
    const Rect& lastFrame() const { return lastFrame_; }

private:
    End end(PlacerDesk<Window>& desk, PlacerOutcome outcome, std::optional<std::string> note) {
        if (stillHidden_) {
            stillHidden_ = false;
            desk.showApp();
        }
        return End{placed_ ? PlacerOutcome::placed : outcome, std::move(note)};
    }

    std::optional<std::set<std::uint32_t>> existing_;
    bool bringForwardWhenPlaced_ = false;
    bool stillHidden_ = false;
    std::optional<double> started_;
    bool triedDetaching_ = false;
    std::optional<double> detachDeadline_;
    std::optional<double> holdUntil_;
    std::optional<Window> placed_;
    std::optional<double> recheckAt_;
    Rect lastFrame_;
    std::optional<Rect> before_;  // the window's frame before it was first placed
    std::optional<double> placedAt_;
    std::optional<double> firstMiss_;  // when placing the window first gave nothing
    std::optional<double> keepHold_;
    int setBack_ = 0;
};

template <typename Window>
std::optional<typename PlacerSteps<Window>::End> PlacerSteps<Window>::look(double now, PlacerDesk<Window>& desk) {
    if (!started_) started_ = now;
    if (desk.hasQuit()) {
        return end(desk, PlacerOutcome::appQuit, placed_ ? PlacerNotes::appQuitAfter() : PlacerNotes::appQuitBefore());
    }
    if (placed_ && recheckAt_) {
        if (now < *recheckAt_) return std::nullopt;
        const auto frame = desk.frame(*placed_);
        const auto near = [](double a, double b) { return std::abs(a - b) <= Landings::placeGive; };
        if (!frame || (near(frame->minX(), lastFrame_.minX()) && near(frame->minY(), lastFrame_.minY()) &&
                       near(frame->width(), lastFrame_.width()) && near(frame->height(), lastFrame_.height()))) {
            return end(desk, PlacerOutcome::placed, std::nullopt);
        }
        if (auto again = desk.place(*placed_)) lastFrame_ = *again;
        return end(desk, PlacerOutcome::placed, PlacerNotes::placedAgain(lastFrame_));
    }
    if (holdUntil_ && now < *holdUntil_) return std::nullopt;

    const auto window = desk.focusedWindow();
    if (!window) {
        const double waited = now - *started_;
        if (PlacerWait::showsHidden(stillHidden_, waited)) {
            if (!desk.makesWindows()) return end(desk, PlacerOutcome::other, PlacerNotes::menuBarApp());
            desk.log(PlacerNotes::madeNoWindowWhileHidden(desk.appName()));
            stillHidden_ = false;
            desk.showApp();
        }
        const bool newWindow = existing_.has_value();
        if (PlacerWait::givesUp(waited, newWindow)) {
            return end(desk, PlacerOutcome::noWindowInTime, PlacerNotes::noWindowWithin(newWindow));
        }
        return std::nullopt;
    }

    if (existing_ && !triedDetaching_) {
        const auto numbers = desk.windowNumbers();
        if (!numbers) {
            // A window stands there, but the check cannot be made: the wait still has its limit, or an app
            // whose windows cannot be counted would hold its box, and every box behind it, for ever.
            if (PlacerWait::givesUp(now - *started_, true)) {
                return end(desk, PlacerOutcome::noWindowInTime, PlacerNotes::noWindowWithin(true));
            }
            return std::nullopt;
        }
        const bool allThere = std::includes(numbers->begin(), numbers->end(), existing_->begin(), existing_->end());
        if (!allThere) {
            if (desk.detachTab()) {
                triedDetaching_ = true;
                desk.log(PlacerNotes::openedAsTab(desk.appName()));
                holdUntil_ = now + PlacerWait::afterDetaching;
                return std::nullopt;
            }
            if (!detachDeadline_) {
                detachDeadline_ = now + PlacerWait::detach;
                return std::nullopt;
            }
            if (now < *detachDeadline_) return std::nullopt;
            return end(desk, PlacerOutcome::tabNotMovedOut, PlacerNotes::tabNotMovedOut());
        }
        triedDetaching_ = true;
    }

    if (!before_) before_ = desk.frame(*window);
    const auto reached = desk.place(*window);
    if (!reached) {
        // A window that has only just shown may still be answering its program's own configure, the
        // longer the busier the machine: it is placed again at the next looks for a moment.
        if (!firstMiss_) firstMiss_ = now;
        if (now - *firstMiss_ < PlacerWait::recheck) return std::nullopt;
        return end(desk, PlacerOutcome::wouldNotMove, PlacerNotes::wouldNotMove());
    }
    lastFrame_ = *reached;
    if (stillHidden_) {
        stillHidden_ = false;
        desk.showApp();
    }
    if (bringForwardWhenPlaced_) desk.bringForward();
    placed_ = *window;
    placedAt_ = now;
    recheckAt_ = now + PlacerWait::recheck;
    return std::nullopt;
}

template <typename Window>
bool PlacerSteps<Window>::keep(double now, PlacerDesk<Window>& desk) {
    if (!placed_ || !before_ || !placedAt_ || setBack_ >= PlacerWait::setBackAgain) return false;
    if (PlacerWait::givesUp(now - *placedAt_, existing_.has_value())) return false;
    if (keepHold_ && now < *keepHold_) return true;
    const auto frame = desk.frame(*placed_);
    if (!frame) return false;
    const auto near = [](double a, double b) { return std::abs(a - b) <= Landings::placeGive; };
    const auto samePlace = [&](const Rect& a, const Rect& b) { return near(a.minX(), b.minX()) && near(a.minY(), b.minY()); };
    const auto sameSize = [&](const Rect& a, const Rect& b) { return near(a.width(), b.width()) && near(a.height(), b.height()); };
    const bool moved = !samePlace(*frame, lastFrame_), sized = !sameSize(*frame, lastFrame_);
    if (!moved && !sized) return true;
    // Set back is what changed returning to what it was before: a drag ending exactly there is unlikely.
    const bool setBack = (!moved || samePlace(*frame, *before_)) && (!sized || sameSize(*frame, *before_));
    if (!setBack) return false;
    // The frame it was placed at stays what the looks compare with, whatever this placing reaches: an app
    // that answers it by setting the window back once more is placed again a moment later.
    ++setBack_;
    const auto again = desk.place(*placed_);
    desk.log(desk.appName() + ": " + PlacerNotes::placedAgainAfterSettingBack(again.value_or(*frame)));
    keepHold_ = now + PlacerWait::recheck;
    return true;
}

}  // namespace ulv::zentrel
