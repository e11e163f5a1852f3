// The suite link's socket: path, address, patience, challenge and whole-buffer reads and writes.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <sys/un.h>
#include <vector>

namespace ulv::SuiteSocket {

using Bytes = Plist::Data;

// Seconds: each connection's receive and send time-outs, and the age at which a command is late.
inline constexpr double patience = 3;
// The most UTF-8 bytes a socket path may have.
inline constexpr std::size_t longestPath = 103;
inline constexpr std::size_t challengeLength = 16;

// The folder of the suite's sockets (made 0700 when missing); when it is refused as unsafe, the place
// it would have been, so that whoever listens there is refused by the receiver's own folder check.
std::string folder();

// <folder>/<identifier without "com.quembly.">.sock; the default folder when none is given.
std::string path(const std::string& bundleID, const std::optional<std::string>& in = std::nullopt);

// Whether a command read at `received` is late at `now` (both in seconds on one clock).
bool isTooLate(double received, double now);

// None when the path has more than 103 UTF-8 bytes.
std::optional<sockaddr_un> address(const std::string& path);

// 16 bytes from the system's secure random generator.
Bytes challenge();

// The moment past which the rest of an exchange is given up, however its peer paces its bytes.
using Deadline = std::chrono::steady_clock::time_point;
// The patience from now.
Deadline deadlineFromNow();

// The patience as the socket's send time-out: a write, or a connect, gives up after it.
void setSendPatience(int socket);

// How long a wait for the peer first looks again and again before it sleeps (see readableSoon): a
// little more than the longest step of an exchange takes when its end runs at once (the receiver's
// check, hand-over to its main thread and answer, as the sender waits for it).
inline constexpr std::chrono::microseconds briefly{120};

// Whether something can be read, or the end of stream has come, within `spin`, looked for again and
// again without sleeping; between two looks the processor goes to any other thread that waits for it.
// Takes nothing. The peer's next bytes mostly come within tens of microseconds. A thread that sleeps
// for them has to be woken, and the kernel tends to run a thread woken by a socket on the waker's
// processor, behind the waker, so that the two ends and the main thread end up taking turns on one
// processor; a thread that looks for a moment is never woken, and it stays where it runs. Giving the
// processor up between looks keeps a peer that does share it from waiting for the look to end.
bool readableSoon(int socket, std::chrono::steady_clock::duration spin);

// Waits until something can be read, or the end of stream has come, and takes nothing: briefly
// looking first, then sleeping. False once `until` has passed or the wait fails.
bool readableBefore(int socket, Deadline until);

// True when every byte was written; never raises SIGPIPE.
bool write(std::span<const std::uint8_t> bytes, int socket);
// Exactly `count` bytes; none at end of stream, time-out or error, and once `until` has passed.
// With `writers`, the socket must pass credentials (SO_PASSCRED), so that the kernel attaches to each
// piece the process id of its writer: it is added to `writers`, 0 for a piece that came without (one
// written before the option was set); descriptors passed along are closed.
std::optional<Bytes> read(std::size_t count, int socket, std::optional<Deadline> until = std::nullopt,
                          std::vector<pid_t>* writers = nullptr);
// The same for bytes that have mostly come already: what has come is taken before any wait.
std::optional<Bytes> readRest(std::size_t count, int socket, Deadline until, std::vector<pid_t>* writers = nullptr);

// One frame, under the deadline. Once anything has come, one read takes the header with as much of the
// payload as came with it, up to `firstPayload` bytes of it, so that a frame written in one piece is
// read in one; neither end sends anything past a frame before it has the other's answer, and what a
// peer sent past one all the same is dropped. `wanted` is told the header's length and says whether
// to read the payload at all. `writers` as for read.
struct Frame {
    std::optional<std::size_t> length;  // none: no whole header by the deadline, or one over the limit
    std::optional<Bytes> payload;       // none: not wanted, or not whole by the deadline
};
Frame readFrame(int socket, Deadline until, std::size_t firstPayload, const std::function<bool(std::size_t)>& wanted,
                std::vector<pid_t>* writers = nullptr);

}  // namespace ulv::SuiteSocket
