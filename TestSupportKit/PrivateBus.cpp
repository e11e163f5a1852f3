// A D-Bus daemon of the test's own.
#include "TestSupportKit/PrivateBus.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace ulv::test {

// Its output goes nowhere: holding the test's own output open would keep the run waiting.
PrivateBus::PrivateBus()
    : address_("unix:path=" + folder_.path() + "/bus"),
      daemon_({"dbus-daemon", "--session", "--nofork", "--address=" + address_}, std::nullopt,
              ChildProcess::Stream::discarded, ChildProcess::Stream::discarded) {
    for (int i = 0; i < 200 && !std::filesystem::exists(folder_.path() + "/bus"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace ulv::test
