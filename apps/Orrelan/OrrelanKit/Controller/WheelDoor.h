// The controller's way into the wheel: whether it shows, opening it with the keys whose release
// switches, and turning it. The app's door is the wheel on screen; the controller's tests knock on
// one of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::orrelan {

class WheelDoor {
public:
    virtual ~WheelDoor() = default;
    virtual bool isOpen() const = 0;
    // `heldKeys`: suite modifier bits whose release switches, or none (the wheel stays open until
    // Return or Esc).
    virtual void open(std::optional<int> heldKeys) = 0;
    virtual void turn(int by) = 0;
    // Told "opened", "turned" and "focused".
    virtual void setOnEvent(std::function<void(const std::string&)> onEvent) = 0;
    // Asked of each key pressed in the wheel (suite key code and modifier bits) before the wheel's
    // own keys: whether it was one of the show shortcut's hot keys, carried out as such.
    virtual void setHotKeys(std::function<bool(std::int64_t keyCode, int modifiers)> hotKeys) = 0;
};

}  // namespace ulv::orrelan
