// The process environment as Places reads it: a seam so that folders can be worked out from a table.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ulv::Places {

struct Environment {
    // The value of an environment variable; none when it is unset.
    std::function<std::optional<std::string>(const std::string& name)> variable;
    // The home folder the user database gives the current user; none when it gives none.
    std::function<std::optional<std::string>()> accountHome;

    // Reads the process environment at each call, so a change of HOME or XDG_* is seen at once.
    static Environment live();
    // A fixed table of variables and account home, for tests.
    static Environment fromTable(std::map<std::string, std::string> variables,
                                 std::optional<std::string> accountHome = std::nullopt);
};

}  // namespace ulv::Places
