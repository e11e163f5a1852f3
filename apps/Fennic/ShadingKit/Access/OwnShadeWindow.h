// One of this app's own windows as the roll-up engine sees it: worked on the main thread whatever
// thread asks, with a caller off the main thread waiting at most one second.
#pragma once

#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "ShadingKit/Access/ShadeWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ulv {

// Safe from any thread. The toolkit gives no shared hold on a window, so the record watches it: a
// window that has been destroyed reads as gone.
class OwnShadeWindow final : public ShadeWindow {
public:
    // How long, in seconds, a caller off the main thread waits for the main thread to begin.
    static constexpr double patience = 1.0;

    // Main thread: the window's number is known only there.
    explicit OwnShadeWindow(QWidget* window);

    // The first of the app's windows with that number that is no strip, is visible, has a title
    // bar and stands at the ordinary level. Main thread.
    static std::optional<OwnShadeWindow> find(std::uint32_t number);

    // Runs `body` on the main thread and gives its answer: at once on the main thread; otherwise
    // after it ran, or `fallback` when the main thread has not begun it within `patience`. A body
    // not begun by then never runs, so what was answered as not done stays not done; a body
    // already under way is waited for, so the answer is what it did.
    template <class T>
    static T onMain(T fallback, std::function<T()> body);

    QWidget* window() const { return identity_; }

    std::optional<std::uint32_t> number() const override { return number_; }
    std::int32_t pid() const override { return pid_; }
    bool isOwn() const override { return true; }
    bool isMinimized() const override;
    std::optional<Point> position() const override;
    std::optional<Size> size() const override;
    bool isSame(const ShadeWindow& other) const override;
    bool bringBack(Point to, Size size, const std::vector<Rect>& displays) const override;
    Reading readPosition() const override;
    std::optional<std::string> title() const override;
    void move(Point to) const override;
    bool moveChecked(Point to, Size size, const std::vector<Rect>& displays) const override;
    bool canMove() const override { return true; }
    bool isFullScreen() const override;
    void setPosition(Point to) const override;
    bool setMinimized(bool minimized) const override;
    void withEnhancedUIOff(const std::function<void()>& body) const override { body(); }
    bool restore(Point to, Size size, const std::vector<Rect>& displays, bool raise, bool unminimize,
                 std::optional<std::uint32_t> number) const override;
    void closeOrMinimize(Shader::AfterUnshading after) const override;
    bool isStandardWindow() const override { return true; }
    void raise() const override;

private:
    // The guarded move on the main thread: out of the Dock when asked, the move, a raise when asked.
    bool guardedMove(Point to, const std::vector<Rect>& displays, bool unminimize, bool raise) const;
    // The window as the window manager has it; geometry and the minimized state are read and set
    // through it, so that a move is read back only once the window manager has answered it.
    std::optional<AXUIElement> element() const;

    QPointer<QWidget> window_;  // read on the main thread only
    QWidget* identity_;         // compared, never followed, off the main thread
    std::optional<std::uint32_t> number_;
    std::int32_t pid_;
};

template <class T>
T OwnShadeWindow::onMain(T fallback, std::function<T()> body) {
    T answer = fallback;
    // A hand-over of its own: nothing else is waiting on it, and it is called off as this returns.
    MainQueue::Handover handover;
    if (!handover.run([&] { answer = body(); }, patience)) return fallback;
    return answer;
}

}  // namespace ulv
