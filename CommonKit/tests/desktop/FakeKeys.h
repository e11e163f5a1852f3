// Key presses made by the X server's test extension, as a person at the keyboard would make them.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace ulv::testing_probe {

namespace Keysym {
inline constexpr std::uint32_t controlL = 0xFFE3;
inline constexpr std::uint32_t altL = 0xFFE9;
inline constexpr std::uint32_t capsLock = 0xFFE5;
inline constexpr std::uint32_t numLock = 0xFF7F;
}  // namespace Keysym

class FakeKeys {
public:
    FakeKeys() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~FakeKeys() { xcb_disconnect(c_); }
    FakeKeys(const FakeKeys&) = delete;
    FakeKeys& operator=(const FakeKeys&) = delete;

    bool connected() const { return !xcb_connection_has_error(c_); }

    std::optional<std::uint8_t> keycode(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* map = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
        if (!map) return std::nullopt;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        std::optional<std::uint8_t> found;
        for (int level = 0; level < 2 && !found; ++level)
            for (int k = 0; k < count && !found; ++k)
                if (syms[k * map->keysyms_per_keycode + level] == keysym)
                    found = static_cast<std::uint8_t>(setup->min_keycode + k);
        std::free(map);
        return found;
    }

    void down(std::uint32_t keysym) { fake(XCB_KEY_PRESS, keysym); }
    void up(std::uint32_t keysym) { fake(XCB_KEY_RELEASE, keysym); }

    // Presses the keys in order and lets them go in the opposite order.
    void type(const std::vector<std::uint32_t>& keysyms) {
        for (auto k : keysyms) down(k);
        for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) up(*it);
    }

    // The modifier state the server reports now, lock keys included.
    std::uint16_t modifierState() {
        auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
        std::uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

    // Whether this client can take the key combination (X modifier mask) as a global key now, as any
    // other program on the desktop would; what it takes, it gives back at once.
    bool canGrabKey(std::uint32_t keysym, std::uint16_t modifiers) {
        auto code = keycode(keysym);
        if (!code) return false;
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_grab_key_checked(c_, 1, root_, modifiers, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool taken = error != nullptr;
        std::free(error);
        if (!taken) {
            xcb_ungrab_key(c_, *code, root_, modifiers);
            sync();
        }
        return !taken;
    }

    // Whether another client holds the whole keyboard: this one then cannot take it.
    bool keyboardIsTaken() {
        auto* reply = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        const bool mine = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (mine) {
            xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
            sync();
        }
        return taken;
    }

private:
    void fake(std::uint8_t type, std::uint32_t keysym) {
        auto code = keycode(keysym);
        if (!code) return;
        xcb_test_fake_input(c_, type, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

}  // namespace ulv::testing_probe
