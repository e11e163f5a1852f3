// Socket paths in the private socket folder, addresses, challenges and whole-buffer transfers.
#include "CommonKit/Link/SuiteSocket.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/Places/PrivateFolder.h"

#include <sodium.h>

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace ulv::SuiteSocket {

std::string folder() {
    auto made = Places::socketFolder();
    if (made.path) return *made.path;
    // Where the temporary fallback would lie; the receiver refuses it again there, with the reason.
    std::string temporary = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') temporary = tmpdir;
    while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
    if (temporary == "/") temporary.clear();
    return temporary + "/marrowick-" + std::to_string(geteuid());
}

std::string path(const std::string& bundleID, const std::optional<std::string>& in) {
    const std::string prefix = std::string(Suite::prefix) + ".";
    std::string name = bundleID.starts_with(prefix) ? bundleID.substr(prefix.size()) : bundleID;
    return (in ? *in : folder()) + "/" + name + ".sock";
}

bool isTooLate(double received, double now) { return now - received >= patience; }

std::optional<sockaddr_un> address(const std::string& path) {
    if (path.size() > longestPath) return std::nullopt;
    sockaddr_un address{};
    static_assert(sizeof address.sun_path > longestPath);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

Bytes challenge() {
    Bytes bytes(challengeLength);
    if (sodium_init() < 0) std::abort();  // no secure randomness: nothing may be proved with it
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

bool write(std::span<const std::uint8_t> bytes, int socket) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<Bytes> read(std::size_t count, int socket) {
    Bytes bytes(count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::recv(socket, bytes.data() + got, count - got, 0);
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace ulv::SuiteSocket
