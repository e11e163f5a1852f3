// A window once found for a gesture: another app's, reached through its element, or one of this
// app's own, reached through the toolkit; and what gestures do to it.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Desktop/AXTypes.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace ulv {

// Main thread only.
struct TargetWindow {
    AXUIElement element;  // the window's element; for an own window, this process's element
    std::int32_t pid = 0;
    std::uint32_t number = 0;
    QPointer<QWidget> own;  // set for one of this app's own windows

    bool isOwn() const { return !own.isNull(); }

    bool isShadedStrip() const;
    bool hasFixedSize() const;
    // Top-left coordinates; none unless both position and size read.
    std::optional<Rect> frame() const;
    std::optional<Size> size() const;
    std::optional<Point> origin() const;
    // Moves the frame's top-left corner to the point.
    bool setOrigin(Point to) const;
    // Own windows are never resized.
    bool setSize(Size to) const;
    bool isFullScreen() const;
    // Brings it to the front; another app's window that is no strip is made its app's main window
    // and activated.
    void raise() const;

    friend bool operator==(const TargetWindow& a, const TargetWindow& b) {
        return a.element == b.element && a.pid == b.pid && a.number == b.number && a.own == b.own;
    }
};

}  // namespace ulv
