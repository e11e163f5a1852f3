// One global hot key: a key combination that runs an action when pressed anywhere on the desktop
// and, when asked, another when released.
#pragma once

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>

namespace ulv {

namespace Input {
class KeyGrab;
}

class HotKey {
public:
    // The mark every hot key of the process carries beside its id ("PCOL").
    static constexpr std::uint32_t signature = 1346588492;

    // Main thread only. Registers the suite key code with the modifiers; `released` may be empty.
    // A combination another program holds, or this process holds already, is not registered:
    // the failure is logged and `isRegistered` stays false.
    HotKey(std::int64_t keyCode, Qt::KeyboardModifiers modifiers, std::function<void()> released,
           std::function<void()> action);
    HotKey(std::int64_t keyCode, Qt::KeyboardModifiers modifiers, std::function<void()> action)
        : HotKey(keyCode, modifiers, nullptr, std::move(action)) {}
    // Unregisters; on the main thread, also when destroyed on another one.
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    bool isRegistered() const { return isRegistered_; }
    // This hot key's number within the process: 1 for the first made, then 2, 3, ...
    std::uint32_t id() const { return id_; }

private:
    struct Actions;
    std::shared_ptr<Actions> actions_;  // shared with the grab's handler
    std::uint32_t id_ = 0;
    bool isRegistered_ = false;
    std::shared_ptr<Input::KeyGrab> ref_;
};

}  // namespace ulv
