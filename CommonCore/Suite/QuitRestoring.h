// The rules of the "--quit-restoring" start: ask the running copies to quit, wait, and say how it went.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::QuitRestoring {

inline constexpr std::string_view argument = "--quit-restoring";
// The longest wait, in seconds, for the running copies to end.
inline constexpr int timeout = 30;

enum class Outcome { noneRunning, gone, stillRunning };

// What the platform side hands in: finding the other copies, watching their ends, asking them.
struct Seams {
    using Pids = std::vector<std::int32_t>;
    // Whether every watched copy ended within the given seconds.
    using Waiter = std::function<bool(double seconds)>;

    std::function<Pids()> running;
    std::function<Waiter(const Pids&)> watch;
    std::function<void(const Pids&)> ask;
};

// True when an argument after the program's path is exactly "--quit-restoring".
bool isAsked(std::span<const std::string> arguments);

// Watches the running copies before asking them, so that one that ends at once is not missed.
Outcome run(const Seams& seams, double timeout);

std::int32_t exitStatus(Outcome outcome);
// The one sentence printed for the outcome, about the program called `name`.
std::string message(Outcome outcome, std::string_view name);

}  // namespace ulv::QuitRestoring
