// Session-bus names: each program holds the name of its bundle identifier while it runs, so others
// learn of its start and end from the bus at once.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QDBusServiceWatcher;

namespace ulv::BusName {

// Asks for `name` (a bundle identifier) on the session bus, without queueing behind or replacing
// another owner. True when this program now holds it; false when another does, the name is not a
// valid bus name, or there is no session bus. The bus gives it back when the program ends.
bool claim(const std::string& name);

// Whether some program holds `name` now; false without a session bus.
bool isClaimed(const std::string& name);

// The process behind a connection to the session bus (a unique name such as ":1.42", or a claimed
// name), as the bus itself knows it from the connection's socket, so that a program cannot pass
// for another. None without a session bus, when the connection is gone, or when the bus did not
// answer within half a second.
std::optional<std::int32_t> processOf(const std::string& name);

// What the bus knows of a connection from its socket, read when the connection was made.
struct Credentials {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    // A pidfd of the process that connected, kept by the bus from the connection itself, so that it
    // names that process even once its pid is reused; -1 where the bus does not give one (before
    // version 1.15.8 of the reference bus). Owned by the caller.
    int pidfd = -1;
};

// The connection's credentials; none without a session bus, when the connection is gone, or when the
// bus did not answer within `seconds`. Any thread: it blocks, so it is meant for a worker's.
std::optional<Credentials> credentialsOf(const std::string& name, double seconds = 0.5);

// Whether the program that reads the connection now answers it (the bus's standard ping, which the
// bus libraries answer on their own), within `seconds`. Any thread; it blocks.
bool answers(const std::string& name, double seconds = 0.5);

// Calls a handler on the main thread each time `name` gets an owner (true) or loses it (false).
class Watcher {
public:
    // Main thread only. Reports changes from now on, not the state at creation (`isClaimed` tells it).
    Watcher(const std::string& name, std::function<void(bool owned)> handler);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // False when there is no session bus to watch.
    bool isWatching() const;
    void stop();

private:
    std::function<void(bool)> handler_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
};

}  // namespace ulv::BusName
