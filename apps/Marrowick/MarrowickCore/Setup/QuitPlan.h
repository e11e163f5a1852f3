// Running copies of the suite's apps and the staged plans that quit them, shared by setup, updates
// and uninstalling.
#pragma once

#include "CommonCore/Suite/Suite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::SuiteSetup {

// A running copy of a suite app, as the workspace lists it.
struct Running {
    std::int32_t pid = 0;
    std::string bundleID;
    std::optional<std::string> path;  // its application bundle

    enum class Kind {
        development,  // a development build
        release,      // a release build, here always an older installed copy
    };
    struct Copy {
        Suite::App app;
        Kind kind;
        friend bool operator==(const Copy&, const Copy&) = default;
    };
    // None for a test build or an identifier that is not the suite's.
    std::optional<Copy> copy() const;

    friend bool operator==(const Running&, const Running&) = default;
};

using Kind = Running::Kind;

// "a development build" or "an older installed copy".
std::string_view text(Kind kind);

// How a copy is asked to quit.
enum class Way {
    quitRestoring,  // the control notice "quit-restoring": the app puts back what it changed first
    signal,         // SIGTERM to its process
    politeQuit,     // asking the application to terminate, through the workspace
};

struct Quit {
    Running running;
    Suite::App app;
    Kind kind;
    Way way;
    friend bool operator==(const Quit&, const Quit&) = default;
};

// Stages of quits, quit one after another; never an empty stage.
using QuitPlan = std::vector<std::vector<Quit>>;

// How long the quitter waits for the copies it asked before it sends SIGTERM to those still running.
inline constexpr double signalAfter = 15;

// Other hubs first, then the board app (which shows the windows it hid as it quits), then the rest;
// each stage keeps the order of the quits, and empty stages are left out.
QuitPlan staged(const std::vector<Quit>& quits);

}  // namespace ulv::marrowick::SuiteSetup
