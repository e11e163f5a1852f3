// The identity of the program behind real windows and processes, read from the X server and /proc;
// and the running copies of a program.
#pragma once

#include "Platform/Apps/AppIdentity.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/X11/Connection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::AppIdentities {

// A top-level client window (when one is known) and the process that made it.
struct WindowOf {
    std::optional<std::uint32_t> window;
    std::int32_t pid = 0;
};

// The one function every program that records or lists other programs' windows identifies them
// with. Without a window, or where the window says nothing, the process alone decides. None when
// neither the window nor the process can be read. Any thread; each X question waits until the
// deadline at most.
std::optional<AppIdentity> of(std::optional<std::uint32_t> window, std::int32_t pid, double timeout = 0.5);

// The same for many windows at once, every question sent before the first answer is awaited.
std::vector<std::optional<AppIdentity>> of(X11::Connection& x, const std::vector<WindowOf>& windows,
                                           X11::Deadline deadline);

// What the window says of its program, as the rule reads it.
IdentitySources sourcesOf(X11::Connection& x, std::uint32_t window, X11::Deadline deadline);

struct Running {
    std::int32_t pid = 0;
    std::optional<Date> launchDate;
    friend bool operator==(const Running&, const Running&) = default;
};

// This user's running copies of the program, in pid order: for a bundle, every process run from it;
// for another program, the processes whose windows it names.
std::vector<Running> runningAs(const AppIdentity& identity, double timeout = 0.5);
// The same, none when the X server did not answer in time (a busy or grabbed server says nothing
// of whether the program still runs).
std::optional<std::vector<Running>> runningAsRead(const AppIdentity& identity, double timeout = 0.5);

}  // namespace ulv::AppIdentities
