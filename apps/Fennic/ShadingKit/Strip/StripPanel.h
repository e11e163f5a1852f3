// The window that stands where a rolled-up window's title bar was: a title bar and nothing else,
// with the window's title, the three window buttons, a chevron that rolls the window down and a
// gear for the settings. It never takes the focus, stays above ordinary windows, stays out of
// taskbars and pagers, and the window manager moves it when its bar is dragged.
#pragma once

#include "CommonCore/Geometry/Geometry.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class StripButton;

class StripPanel : public QWidget {
public:
    enum class Button { close, minimize, zoom, expand, settings };

    // No strip is narrower, whatever its window.
    static constexpr double narrowest = 160;

    // The height of the title bar the window manager gives an ordinary window, asked once per
    // process (on the main thread); a usual height when no window manager answers.
    static double height();

    // Main thread. For a window whose top-left corner is (x, y) in screen coordinates and whose
    // width is `width`: the strip stands at that corner, at least `narrowest` wide and, when the
    // window runs past the right edge of the screen it starts on, ending there (never narrower
    // than `narrowest`). Made hidden.
    StripPanel(const std::string& title, double x, double y, double width);
    ~StripPanel() override;
    StripPanel(const StripPanel&) = delete;
    StripPanel& operator=(const StripPanel&) = delete;

    // Told which button was clicked, and of every left press anywhere on the strip (its buttons
    // included) before the press is handled.
    std::function<void(Button)> onButton;
    std::function<void()> onPressed;
    // Whether a strip took a left press at this time of the X server's (main thread only): what
    // tells a press on a strip from one elsewhere when the pointer's place is not known.
    static bool tookPressAt(std::uint32_t serverTime);

    const std::string& title() const { return title_; }
    // Stands at that corner with that width, by the constructor's rule: on today's displays, or on
    // those just read by the caller.
    void place(double x, double y, double width);
    void place(double x, double y, double width, const std::vector<Rect>& displays);
    void setTitle(const std::string& title);
    // Made on the screen, hidden, where it stands now, so that it has its number before it is first
    // shown and the window manager first hears of it where it shows; once, and by the first showing
    // at the latest.
    void makeOnScreen();
    // Shown as nothing at all (no part shows or takes the pointer) while it stays mapped, or whole
    // again; made on the screen first.
    void setSeen(bool seen);

    // Paints the strip in the colour, with dark or light title and buttons, whichever reads better.
    void tint(const QColor& colour);
    const std::optional<QColor>& tintColour() const { return tint_; }
    // Dark text and buttons: untinted, or tinted in a light colour.
    bool hasDarkText() const { return darkText_; }

    // Shows the strip without activating it, over the other strips: a strip shown again is raised.
    void orderFront();
    void orderOut();

    // The window server's number of the strip; none before it is made on the screen.
    std::optional<std::uint32_t> number() const;
    // Screen coordinates, top-left.
    Rect frame() const;

    // After the displays changed: unless it shows on a screen, or a board holds its window, the
    // strip is moved (and narrowed when wider) into the first screen's visible frame.
    void keepOnAScreen(bool heldByABoard);

    // The frames of the visible buttons under `under`, depth first in child order, in `window`'s
    // own coordinates; nothing under a hidden widget or a button is looked at.
    static void buttonFrames(const QWidget* under, std::vector<Rect>& into, const QWidget* window);
    // Those of this strip.
    std::vector<Rect> buttonFrames() const;

    // The button, for tests and for whoever presses it as a person would.
    StripButton* button(Button which) const { return buttons_[static_cast<std::size_t>(which)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void pressed();
    QColor textColour() const;

    std::string title_;
    std::optional<QColor> tint_;
    bool darkText_ = true;
    std::optional<QPointF> pressedAt_;  // a left press on the bar that has not moved yet
    bool shownBefore_ = false;
    std::array<StripButton*, 5> buttons_{};
};

}  // namespace ulv
