// Other processes: who runs (from /proc), since when, launching detached, polite termination and
// process-end descriptors (pidfd).
#pragma once

#include "Platform/PropertyList/Date.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace ulv::Processes {

// A process as it was when looked at: its start time in clock ticks since boot tells it apart
// from a later process that reuses its pid.
struct Identity {
    pid_t pid = 0;
    std::uint64_t startTicks = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

struct RunningApp {
    Identity identity;
    uid_t uid = 0;
    std::filesystem::path executable;                  // what /proc/<pid>/exe names
    std::optional<std::filesystem::path> bundlePath;   // the <X>.app it runs from, if any
    std::optional<std::string> bundleIdentifier;       // its CFBundleIdentifier, when its CFBundleExecutable is what runs
    std::optional<Date> launchDate;
    bool terminated = false;                           // a zombie: ended, not yet reaped
};

// The identity of a running process; none when it does not exist (or cannot be read).
std::optional<Identity> identityOf(pid_t pid);
// When the process started; none when it does not exist.
std::optional<Date> launchDateOf(pid_t pid);
// Whether the identity still names the same living process (an unreaped, ended one does not).
bool isSameProcess(const Identity& identity);

// The variable that names the test sandbox a program was started in: the tests' own programs carry
// it, and a person's never do.
inline constexpr const char* sandboxVariable = "ULV_TEST_SANDBOX";
// The test sandbox this process runs in, as its environment names it now; none outside the tests, and
// always none in a release build, which reads no test hook from its environment.
std::optional<std::string> ownSandbox();
// The test sandbox a process was started in, as the environment it was started with names it; none
// when it names none or cannot be read.
std::optional<std::string> sandboxOf(pid_t pid);

// Every process of this user that runs from an application bundle, in pid order. A process started
// in a test sandbox sees only the programs started in the same one, so that what a test runs never
// finds, asks or ends a copy the test did not start; outside the tests it sees all of them.
std::vector<RunningApp> runningApps();
// One process's record, bundled or not; none when it does not exist.
std::optional<RunningApp> runningApp(pid_t pid);

// Starts a program in a session of its own that this process never has to reap. Gives its pid,
// or a problem text (for example the exec error) when it could not start. With `handed` (a
// descriptor of this process), the program gets that one open as its descriptor 3, and no other.
std::variant<pid_t, std::string> launchDetached(const std::filesystem::path& executable,
                                                const std::vector<std::string>& arguments = {}, int handed = -1);

// As launchDetached, but starts the executable open as `program` (a descriptor of this process), so
// that the program started is the very file that was checked, whatever its path names by then.
// `shownAs` is its first argument.
std::variant<pid_t, std::string> launchOpened(int program, const std::filesystem::path& shownAs,
                                              const std::vector<std::string>& arguments = {}, int handed = -1);

// The descriptor a program launched with one handed to it finds it under.
inline constexpr int handedDescriptor = 3;

// A descriptor that becomes readable when the process ends (pidfd); -1 when it cannot be had.
// The caller closes it. It refers to the process itself, so a reused pid cannot fool it.
int openEndDescriptor(pid_t pid);

// The process a process descriptor (a pidfd) of this process refers to; none when the descriptor is
// no such descriptor, or its process has ended.
std::optional<pid_t> processOfDescriptor(int fd);

// Sends a signal to exactly the identified process (through a pidfd); false when it is gone or
// the signal could not be sent.
bool signal(const Identity& identity, int signo);

}  // namespace ulv::Processes
