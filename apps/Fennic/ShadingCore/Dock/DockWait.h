// Waiting for minimized windows to come out of the Dock: asked out once, read again every 50 ms
// until each is out or the deadline passes, asked once more halfway when none has come out for a
// while; an element gone stale is looked up again by its window's number.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace ulv::DockWait {

inline constexpr double pollEvery = 0.05;               // seconds between readings
inline constexpr double quietBeforeAskingAgain = 0.5;   // seconds without one coming out

// How long `minimized` windows are waited for: 1.5 s and 0.3 s more per window, 4 s at most; the
// one repeated ask may come at half of it.
double deadline(std::size_t minimized);

// What asking a window something answered.
enum class Answer {
    yes,      // asked out: done; read: still minimized
    no,       // asked out: refused; read: no longer minimized
    failed,   // no answer (a reading that fails counts as still minimized)
    stale,    // the element is no longer valid
};

// The window work, by the window's place in the list. `findAgain` replaces a stale element with
// the one found by the window's number, and is false when it cannot be found (or has no number).
struct Steps {
    std::function<Answer(std::size_t)> askOut;
    std::function<Answer(std::size_t)> read;
    std::function<bool(std::size_t)> findAgain;
    std::function<double()> now;           // seconds, on a clock that never goes back
    std::function<void(double)> sleep;
};

// Asks the windows numbered `minimized` out and waits; true for each of them that came out, in
// the same order.
std::vector<bool> bringOut(const std::vector<std::size_t>& minimized, const Steps& steps);

}  // namespace ulv::DockWait
