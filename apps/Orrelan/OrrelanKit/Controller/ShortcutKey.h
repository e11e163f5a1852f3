// The hot keys that show the wheel: the show shortcut and its Shift variant while they are held, and
// whether the desktop refused the shortcut or another suite app's key recording has them stood down.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ulv::orrelan {

class ShortcutKey {
public:
    // What one registration gives back: the hot key, which stays registered for as long as it is
    // held, and whether the desktop took it.
    struct Registered {
        std::shared_ptr<void> hotKey;
        bool isRegistered = false;
    };
    // (suite key code, suite modifier bits, action) → the hot key, or none.
    using Register = std::function<std::optional<Registered>(std::int64_t keyCode, int modifiers, std::function<void()> action)>;

    // A global hot key of the desktop kit, its action on the main thread.
    static Register live();

    explicit ShortcutKey(Register registering = live()) : registerKey(std::move(registering)) {}

    Register registerKey;
    // Dropping a hot key from the list unregisters it.
    std::vector<std::shared_ptr<void>> holding;
    bool isStandingDown = false;
    bool refused = false;
};

}  // namespace ulv::orrelan
