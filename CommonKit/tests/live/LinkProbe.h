// The link probe (a receiver, a sender or a misbehaving peer) as a child process of the test.
#pragma once

#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ulv::test {

class LinkProbe : public ChildProcess {
public:
    // Runs `executable` (the probe by default) with the arguments, the caller's environment and `variables` over it.
    explicit LinkProbe(std::vector<std::string> arguments, const std::map<std::string, std::string>& variables = {},
                       std::string executable = ULV_LINK_PROBE)
        : ChildProcess(command(std::move(executable), std::move(arguments)), environmentWith(variables)) {}

    // SIGTERM and an orderly end, which the link's receivers need to take their sockets away.
    ~LinkProbe() {
        if (pid() > 0) stop();
    }
    LinkProbe(const LinkProbe&) = delete;
    LinkProbe& operator=(const LinkProbe&) = delete;

    void tell(const std::string& line) { send(line); }

private:
    static std::vector<std::string> command(std::string executable, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), std::move(executable));
        return arguments;
    }
};

}  // namespace ulv::test
