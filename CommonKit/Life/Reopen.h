// The platform's reopen event over the session bus: a second launch of a running program asks the
// running copy, through the bus name of its bundle identifier, to show its window.
#pragma once

#include <functional>
#include <string>

namespace ulv::Reopen {

inline constexpr const char* path = "/com/quembly/suite/app";
inline constexpr const char* interface = "com.quembly.suite.App";
inline constexpr const char* method = "Reopen";

// Main thread. Claims `bundleID` on the session bus and answers reopen requests by running `handler`
// on the main thread (an empty one answers them and does nothing). False (with one log sentence) when
// the name is held by another program or there is no bus; the program then runs without being
// reachable this way.
bool serve(const std::string& bundleID, std::function<void()> handler);

// Main thread. The handler that requests arriving from now on run, in place of the one before: a
// program serves before the window a reopen shows exists, and sets it once it does.
void setHandler(std::function<void()> handler);

// Asks the program that holds `bundleID` to reopen, waiting at most a second for its answer; false
// when no one answered. The asking program's own sent notices have left by the time this returns.
bool ask(const std::string& bundleID);

}  // namespace ulv::Reopen
