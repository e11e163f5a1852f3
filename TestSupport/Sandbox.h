// A temporary home: HOME and the XDG folders inside a temporary folder, for this process or for children.
#pragma once

#include "TestSupport/TemporaryFolder.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::test {

class Sandbox {
public:
    // Makes <folder>/home, config, state, data, cache and run (mode 0700, as a runtime folder must be).
    explicit Sandbox(const std::string& prefix = "sandbox");
    // Gives this process back the variables it had before enter().
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& path() const { return folder_.path(); }
    std::string unique() const { return folder_.unique(); }
    // HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR; and,
    // unless this process already runs in a test sandbox (a test's private desktop), the variable
    // that names this one as the sandbox of what runs in it, so that the programs started in it find
    // only one another among the running apps.
    const std::map<std::string, std::string>& variables() const { return variables_; }

    // Points this process's own variables into the sandbox, until the sandbox ends.
    void enter();
    // This process's environment with the sandbox's variables (and `extra`) in place of its own,
    // as NAME=value texts for a child.
    std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& extra = {}) const;

private:
    TemporaryFolder folder_;
    std::map<std::string, std::string> variables_;
    std::map<std::string, std::optional<std::string>> before_;
};

// This process's environment with `variables` in place of its own and none of `without`, as NAME=value
// texts for a child. (A child given a name twice reads the first, so the caller's own must go, not
// merely be followed.)
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& variables,
                                         const std::set<std::string>& without = {});

// Pointers into `texts`, ended by a null pointer, as exec and posix_spawn take them.
std::vector<char*> pointersTo(std::vector<std::string>& texts);

}  // namespace ulv::test
