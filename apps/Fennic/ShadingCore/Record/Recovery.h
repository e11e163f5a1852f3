// Matching a recorded window to a live one, telling a window that closed as its app quit, and
// when waiting for a lost window ends.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::Recovery {

// Times in seconds, distances in points; every position and size compares within 2 points.

// A window that closed at most this long before its app quit closed because the app quit.
inline constexpr double closedByQuitting = 5;
// Once a waited-for window's app runs again, it has this long to reopen the window.
inline constexpr double reopenGrace = 120;
// The longest a window is waited for after it was lost, when its app is not the run it was
// recorded in: 14 days.
inline constexpr double longestWait = 1'209'600;

// A live window offered to the rules.
struct Candidate {
    std::optional<std::uint32_t> number;
    std::optional<Rect> frame;  // top-left coordinates

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// A known number decides alone: the first candidate with it and of the recorded size wins, and when
// none is, nothing matches unless no candidate has a number at all. Otherwise the first candidate of the recorded
// size, out of sight, at the recorded spot or at a display's parking spot for its size (as the shading app parks) (any such
// when no spot was recorded). The index of the match, or none.
std::optional<std::size_t> match(std::optional<std::uint32_t> number, Size size, std::optional<Point> parkedAt,
                                 const std::vector<Candidate>& among, const std::vector<Rect>& displays);

// For a new run of the app: the first candidate of the recorded size at the recorded spot or a
// display's parking spot, in sight or not.
std::optional<std::size_t> matchParked(Size size, Point parkedAt, const std::vector<Candidate>& among,
                                       const std::vector<Rect>& displays);

// The frame's origin lies at the parking spot for its size near the centre of some display.
bool isAtParkingSpot(const Rect& frame, const std::vector<Rect>& displays);

// Origin and size each within 2 points.
bool isSameFrame(const Rect& frame, Point origin, Size size);

// Closed no later than the quit, and at most `closedByQuitting` before it.
bool closedAsItsAppQuit(double closedAt, double quitAt);

// While the same run of the app goes on, a window is given up only once its number is known and
// no window of that number exists.
bool givesUpWhileItsAppRuns(std::optional<std::uint32_t> number, bool exists);

// More than 14 days after the loss, or, when the newest running copy's launch is known, more than
// `reopenGrace` after the later of that launch and the loss.
bool givesUp(std::optional<double> appLaunchedAt, double lostSince, double now);

}  // namespace ulv::Recovery
