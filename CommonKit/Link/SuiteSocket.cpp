// Socket paths in the private socket folder, addresses, challenges and whole-buffer transfers.
#include "CommonKit/Link/SuiteSocket.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonCore/Suite/Suite.h"
#include "Platform/Places/PrivateFolder.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sched.h>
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

void setSendPatience(int socket) {
    timeval patience{static_cast<time_t>(SuiteSocket::patience), 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

Deadline deadlineFromNow() {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(patience));
}

namespace {

bool writeAll(std::span<const std::uint8_t> bytes, int socket) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One recvmsg, noting who wrote what it took and closing any descriptor sent along.
ssize_t receiveNoting(int socket, std::uint8_t* into, std::size_t count, std::vector<pid_t>& writers, int flags) {
    iovec part{into, count};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | flags);
    if (n <= 0) return n;
    pid_t writer = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET) continue;
        if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
            writer = credentials.pid;
        } else if (c->cmsg_type == SCM_RIGHTS) {
            const std::size_t fds = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < fds; ++i) {
                int fd;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                ::close(fd);
            }
        }
    }
    writers.push_back(writer);
    return n;
}

// With `early`, what has come is taken before any wait for more.
std::optional<Bytes> readSome(std::size_t count, int socket, std::optional<Deadline> until, std::vector<pid_t>* writers,
                              bool early) {
    Bytes bytes(count);
    std::size_t got = 0;
    while (got < count) {
        if (until && early) {
            if (std::chrono::steady_clock::now() >= *until) return std::nullopt;
            ssize_t n = writers ? receiveNoting(socket, bytes.data() + got, count - got, *writers, MSG_DONTWAIT)
                                : ::recv(socket, bytes.data() + got, count - got, MSG_DONTWAIT);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return std::nullopt;
        }
        if (until && !readableBefore(socket, *until)) return std::nullopt;
        ssize_t n = writers ? receiveNoting(socket, bytes.data() + got, count - got, *writers, 0)
                            : ::recv(socket, bytes.data() + got, count - got, 0);
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace

Frame readFrame(int socket, Deadline until, std::size_t firstPayload, const std::function<bool(std::size_t)>& wanted,
                std::vector<pid_t>* writers) {
    constexpr std::size_t header = SuiteFrame::headerLength;
    std::uint8_t first[header + 4092];
    const std::size_t asked = header + std::min(firstPayload, sizeof first - header);
    std::size_t got = 0;
    Frame frame;
    while (got < header) {
        if (!readableBefore(socket, until)) return frame;
        ssize_t n = writers ? receiveNoting(socket, first + got, asked - got, *writers, MSG_DONTWAIT)
                            : ::recv(socket, first + got, asked - got, MSG_DONTWAIT);
        if (n > 0) got += static_cast<std::size_t>(n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return frame;
    }
    frame.length = SuiteFrame::length(std::span<const std::uint8_t>(first, header));
    if (!frame.length || !wanted(*frame.length)) return frame;
    Bytes payload(first + header, first + std::min(got, header + *frame.length));
    if (payload.size() < *frame.length) {
        auto rest = readRest(*frame.length - payload.size(), socket, until, writers);
        if (!rest) return frame;
        payload.insert(payload.end(), rest->begin(), rest->end());
    }
    frame.payload = std::move(payload);
    return frame;
}

bool readableSoon(int socket, std::chrono::steady_clock::duration spin) {
    const auto end = std::chrono::steady_clock::now() + spin;
    for (;;) {
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready > 0) return true;
        if ((ready < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= end) return false;
        ::sched_yield();
    }
}

bool readableBefore(int socket, Deadline until) {
    if (readableSoon(socket, std::min<std::chrono::steady_clock::duration>(briefly, until - std::chrono::steady_clock::now())))
        return true;
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{socket, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool write(std::span<const std::uint8_t> bytes, int socket) { return writeAll(bytes, socket); }

std::optional<Bytes> read(std::size_t count, int socket, std::optional<Deadline> until, std::vector<pid_t>* writers) {
    return readSome(count, socket, until, writers, false);
}

std::optional<Bytes> readRest(std::size_t count, int socket, Deadline until, std::vector<pid_t>* writers) {
    return readSome(count, socket, until, writers, true);
}

}  // namespace ulv::SuiteSocket
