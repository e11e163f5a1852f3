// Another application's window, reached through its accessibility element; nothing is cached, so
// every operation asks anew, on the element found again when the window came out of the Dock.
#pragma once

#include "Platform/Desktop/AXTypes.h"
#include "ShadingKit/Access/ShadeWindow.h"

#include <mutex>

namespace ulv {

// Any thread; each operation blocks its caller until the window manager has answered or the
// element's wait has run out.
class LiveShadeWindow final : public ShadeWindow {
public:
    explicit LiveShadeWindow(AXUIElement element) : element_(element) {}
    LiveShadeWindow(const LiveShadeWindow& other) : ShadeWindow(other), element_(other.element()) {}
    LiveShadeWindow& operator=(const LiveShadeWindow&) = delete;

    AXUIElement element() const;

    std::optional<std::uint32_t> number() const override;
    std::int32_t pid() const override;
    bool isOwn() const override { return false; }
    bool isMinimized() const override;
    std::optional<Point> position() const override;
    std::optional<Size> size() const override;
    bool isSame(const ShadeWindow& other) const override;
    bool bringBack(Point to, Size size, const std::vector<Rect>& displays) const override;
    Reading readPosition() const override;
    std::optional<std::string> title() const override;
    void move(Point to) const override;
    bool moveChecked(Point to, Size size, const std::vector<Rect>& displays) const override;
    bool canMove() const override;
    bool isFullScreen() const override;
    void setPosition(Point to) const override;
    bool setMinimized(bool minimized) const override;
    void withEnhancedUIOff(const std::function<void()>& body) const override;
    bool restore(Point to, Size size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                 std::optional<std::uint32_t> number) const override;
    void closeOrMinimize(Shader::AfterUnshading after) const override;
    bool isStandardWindow() const override;
    void raise() const override;
    // In one trip to the window manager.
    Look look() const override;

private:
    // The element to go on with once the window is out of the Dock; none when it stays in.
    std::optional<AXUIElement> outOfDock(Point to, std::optional<std::uint32_t> number) const;

    // Replaced by the one found again when the window comes out of the Dock, so that closing or
    // minimizing it right after acts on the window that is there; read on any thread.
    mutable std::mutex lock_;
    mutable AXUIElement element_;
};

}  // namespace ulv
