// The one window the roll-up engine reads, moves, minimizes, raises and closes: another app's, or
// one of its own; the engine holds nothing but this interface.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "ShadingKit/Engine/Shader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace ulv {

// Positions are top-left screen coordinates. `displays` are the display frames the out-of-sight
// test uses; a given size stands in when the window's own cannot be read back.
class ShadeWindow {
public:
    struct Reading {
        std::optional<Point> position;
        bool isInvalid = false;  // the window is gone; no position with this false means it may still exist
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // What a roll-up asks of the window before it starts, at one look.
    struct Look {
        std::optional<Point> position;
        std::optional<Size> size;
        bool isFullScreen = false;
        bool isMinimized = false;
        std::optional<std::string> title;
    };

    virtual ~ShadeWindow() = default;

    virtual std::optional<std::uint32_t> number() const = 0;
    virtual std::int32_t pid() const = 0;
    // One of this app's own windows, worked on its main thread, rather than another app's.
    virtual bool isOwn() const = 0;
    virtual bool isMinimized() const = 0;
    virtual std::optional<Point> position() const = 0;
    virtual std::optional<Size> size() const = 0;
    virtual bool isSame(const ShadeWindow& other) const = 0;
    // Out of the Dock first when minimized, then the guarded move; false when either fails.
    virtual bool bringBack(Point to, Size size, const std::vector<Rect>& displays) const = 0;
    virtual Reading readPosition() const = 0;
    virtual std::optional<std::string> title() const = 0;
    virtual void move(Point to) const = 0;
    // The guarded move: true when the window ended up at the target, or anywhere in sight.
    virtual bool moveChecked(Point to, Size size, const std::vector<Rect>& displays) const = 0;
    virtual bool canMove() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setPosition(Point to) const = 0;
    virtual bool setMinimized(bool minimized) const = 0;
    virtual void withEnhancedUIOff(const std::function<void()>& body) const = 0;
    // Out of the Dock when asked and minimized, the guarded move, and a raise after a move that counted.
    virtual bool restore(Point to, Size size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                         std::optional<std::uint32_t> number) const = 0;
    virtual void closeOrMinimize(Shader::AfterUnshading after) const = 0;
    virtual bool isStandardWindow() const = 0;
    virtual void raise() const = 0;
    // One question each, unless the window can answer them all at once.
    virtual Look look() const { return Look{position(), size(), isFullScreen(), isMinimized(), title()}; }

    // The body's result, with the window's app's enhanced interface off around it.
    template <class Body>
    auto whileEnhancedUIOff(Body&& body) const -> decltype(body()) {
        if constexpr (std::is_void_v<decltype(body())>) {
            withEnhancedUIOff([&] { body(); });
        } else {
            std::optional<decltype(body())> result;
            withEnhancedUIOff([&] { result.emplace(body()); });
            return std::move(*result);
        }
    }
};

}  // namespace ulv
