// A D-Bus daemon of the test's own.
#include "TestSupportKit/PrivateBus.h"

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ulv::test {

namespace {

// Whether something listens at the socket: the daemon makes its file when it binds, a moment before it
// listens, and a client connecting in that moment is refused.
bool listening(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

}  // namespace

// Its output goes nowhere: holding the test's own output open would keep the run waiting.
PrivateBus::PrivateBus()
    : address_("unix:path=" + folder_.path() + "/bus"),
      daemon_({"dbus-daemon", "--session", "--nofork", "--address=" + address_}, std::nullopt,
              ChildProcess::Stream::discarded, ChildProcess::Stream::discarded) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listening(folder_.path() + "/bus") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace ulv::test
