// Watching every session-bus name in a namespace at once: the suite's programs each claim the name of
// their bundle identifier, so a watch of the suite's namespace hears any of them start or end.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ulv::BusName {

class NameChangeReceiver;

// Calls a handler on the main thread each time a name in `space` (the name itself, or one below it:
// "com.quembly.zentrel" is in "com.quembly") gets an owner (true) or loses it (false).
class NamespaceWatcher {
public:
    // Main thread only. Reports changes from now on.
    NamespaceWatcher(const std::string& space, std::function<void(const std::string& name, bool owned)> handler);
    ~NamespaceWatcher();
    NamespaceWatcher(const NamespaceWatcher&) = delete;
    NamespaceWatcher& operator=(const NamespaceWatcher&) = delete;

    // False when there is no session bus to watch.
    bool isWatching() const;

private:
    std::unique_ptr<NameChangeReceiver> receiver_;
};

}  // namespace ulv::BusName
