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
