// Whether the program is a test build with live test hooks on, and how it tells the synthetic
// events of the suite's own test tools apart. A release build has no hooks at all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::TestHook {

// True for a build that is not a release build, running in the test flavor (a bundle identifier
// ending in ".dev.test"). Always false in a release build.
bool isTestBuild();
// True when, in a build that is not a release build, the variable `variable()` is set to a
// non-empty value. Always false in a release build: the environment is not even read.
bool isOn();
// The code name in capitals followed by "_TEST_HOOK".
std::string variable();

// The value the suite's test tools put in the events they post, as their source's user data. X11
// events have no such data, and the events the tools synthesize through the test extension are the
// server's own like any other: nothing marks them, and nothing need. Every test runs on a private
// display of its own (scripts/with-desktop), so the events a test posts reach only the copies under
// that test, never one a person is using; the input watch and the click watcher take every event.
inline constexpr std::int64_t mark = 0x554C5654'45535431;  // "ULVTEST1"
inline constexpr std::string_view answered = "test hook answered:";

// True when an event did not come from the suite's test tools: its user data is not the mark.
bool isForThisCopy(std::int64_t eventUserData);

// The two hook entry points; they do nothing.
void on(std::string_view name, std::function<void(std::optional<std::string>)> handler);
void takePicturesOnRequest();

// The rules above, with the build kind, the flavor and the environment as values.
bool isTestBuildFor(bool releaseBuild, bool testFlavor);
bool isOnFor(bool releaseBuild, const std::optional<std::string>& value);
std::string variableFor(std::string_view codeName);

}  // namespace ulv::TestHook
