// Launching an installed application through its desktop entry: its Exec (or one of its desktop
// actions') as an argument vector, with field codes filled in from the files and URIs given, never
// through a shell.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace ulv::AppLaunch {

struct Request {
    std::vector<std::string> files = {};           // absolute paths
    std::vector<std::string> uris = {};            // after the files
    std::optional<std::string> action = {};        // a desktop action's ID ("new-window")
    std::optional<std::string> startupID = {};     // handed on as DESKTOP_STARTUP_ID
};

struct Launched {
    // The process started, in a session of its own that this process never reaps; none when the
    // desktop started the application over D-Bus (DBusActivatable), which leaves no child here.
    std::optional<pid_t> pid;
};

// The entry's program started as asked, or a problem text: no such entry, no such action, files for
// an entry that takes none, or what the start itself failed with.
std::variant<Launched, std::string> launch(const std::string& entryID, const Request& request);

}  // namespace ulv::AppLaunch
