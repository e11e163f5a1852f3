// A D-Bus daemon of the test's own, for a bus the test must play both ends of (such as the system
// bus with a stand-in service on it).
#pragma once

#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

#include <string>

namespace ulv::test {

class PrivateBus {
public:
    // Starts the daemon and waits until it takes connections.
    PrivateBus();
    // The address a client connects to ("unix:path=…").
    const std::string& address() const { return address_; }

private:
    TemporaryFolder folder_{"private-bus"};
    std::string address_;
    ChildProcess daemon_;
};

}  // namespace ulv::test
