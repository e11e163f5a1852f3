// A copy of a suite app that a person started on this machine outside every test: the tests that run
// the suite's plans for real (setting up, uninstalling, quitting) start one first and show at their
// end that it still runs and was sent no signal.
#pragma once

#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace ulv::test {

class Bystander {
public:
    // Lays out <a folder of its own>/<displayName>.app under `bundleID` around `probe` (the bystander
    // probe) and starts it as a person's copy runs: no test sandbox named in its environment, and
    // none of the test's home, runtime folder, display or bus. Returns once it hears signals.
    Bystander(const std::string& probe, const std::string& bundleID, const std::string& displayName,
              const std::string& codeName);
    // Ends it: the test started it.
    ~Bystander();
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    pid_t pid() const;
    // What befell it so far: the signals it was sent and whether it ended, or "" when it runs untouched.
    std::string disturbed();

private:
    std::string bundleID_;
    TemporaryFolder folder_{"bystander"};
    std::unique_ptr<ChildProcess> process_;
    bool ended_ = false;
};

}  // namespace ulv::test
