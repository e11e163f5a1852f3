// Telling the boards app's processes from the others: by the bundle a process runs from, and, in a
// test build, by the processes the tests mark as standing in for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ulv::BoardsApp {

// In a test build, the process counts as the boards app whatever it runs from. Any thread.
void takeAsBoardsForTests(std::int32_t pid);
// Whether the tests marked the process; always false outside a test build.
bool isTakenForTests(std::int32_t pid);

// Whether the process runs from the boards app's bundle (in the suite's flavor), or is marked by the
// tests.
bool isBoardsProcess(std::int32_t pid);

// The identifier the process is to be weighed as when it posts as the boards app: the boards app's
// (in the suite's flavor) for a process of its bundle or one the tests marked; none for any other.
std::optional<std::string> claimOf(std::int32_t pid);

// Whether a process of the boards app's bundle runs now.
bool runs();
// The process of the boards app: in a test build one the tests marked, else the first that runs from
// its bundle; none when none runs.
std::optional<std::int32_t> pid();

}  // namespace ulv::BoardsApp
