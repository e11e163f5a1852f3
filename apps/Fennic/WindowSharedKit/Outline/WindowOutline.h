// The outline around the window a gesture is about to act on, shown for whichever part's request
// wins, in a click-through overlay the window finder never takes for a window.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "WindowSharedKit/Outline/OutlineRequests.h"

#include <QColor>

#include <memory>
#include <string>

class QWidget;

namespace ulv {

class OutlineView;

// Main thread only.
class WindowOutline {
public:
    // The line's width, and the margin the panel keeps around the window.
    static constexpr double width = 3;

    struct Look {
        Rect frame;  // the window's frame, top-left coordinates
        QColor colour;
        friend bool operator==(const Look&, const Look&) = default;
    };

    WindowOutline();
    ~WindowOutline();
    WindowOutline(const WindowOutline&) = delete;
    WindowOutline& operator=(const WindowOutline&) = delete;

    void show(const std::string& owner, const Rect& around, const QColor& colour, OutlineReason reason);
    // Nothing happens while no part asks for an outline.
    void hide(const std::string& owner);

    const OutlineRequests<Look>& requests() const { return requests_; }
    // Made on the first showing and kept.
    QWidget* panel() const { return panel_.get(); }
    OutlineView& view() const { return *view_; }

private:
    void refresh();

    OutlineRequests<Look> requests_;
    std::unique_ptr<QWidget> panel_;
    OutlineView* view_;  // the panel's content once there is a panel
    std::unique_ptr<OutlineView> unplaced_;
};

}  // namespace ulv
