// The wheel's window and what it is built from: a full-screen panel above every other window that
// takes the keyboard without activating the app; its view, which paints the wheel's layers and turns
// every click, scroll, pointer move, display frame, file drag and accessibility request into a call
// of one of its closures (what the event does is the wheel's to decide); and the spoken parts, the
// elements assistive technology reaches the cards, buttons, segments and filter through.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonKit/Layers/Layer.h"
#include "CommonKit/Ui/ScreenBackdrop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAccessibleInterface;

namespace ulv::orrelan {

// One accessibility element the wheel makes; an assistive press runs `pressed` when it is enabled.
class SpokenPart {
public:
    explicit SpokenPart(std::function<void()> pressed);
    ~SpokenPart();
    SpokenPart(const SpokenPart&) = delete;
    SpokenPart& operator=(const SpokenPart&) = delete;

    // Whether the press was taken.
    bool press();

    std::string role = "button";  // "button", "radio button", "text field", "image", …
    std::string label;
    std::string help;
    std::string value;
    Rect frame;  // in the view, origin bottom left
    bool enabled = true;
    bool selected = false;

    // The element as the toolkit's accessibility sees it, made on first use for `view`.
    QAccessibleInterface* accessible(QWidget* view);

private:
    std::function<void()> pressed_;
    unsigned id_ = 0;
};

class WheelView : public QWidget {
public:
    explicit WheelView(QWidget* parent = nullptr);
    ~WheelView() override;

    std::function<void(int count, Point at)> onClick;
    std::function<void(double delta)> onScroll;
    std::function<void(std::optional<Point> at)> onMove;
    std::function<void(double frameTime)> onFrame;
    std::function<std::vector<SpokenPart*>()> spokenParts;
    std::function<std::string()> spokenName;
    std::function<bool(std::optional<Point> at)> onDragOver;
    std::function<bool(std::vector<std::filesystem::path> files, Point at)> onDrop;
    // The time of the previous display frame (monotonic seconds); none before the first.
    std::optional<double> lastFrame;

    // The layer everything is drawn in, framed to the view.
    const LayerRef& layer() const { return layer_; }
    // What the layers are drawn over (the screen's picture when translucency does not blend).
    void setBackdrop(std::optional<QImage> backdrop);
    // The same, from a picture on its way: read at the first paint, by which time it has come.
    void setBackdrop(std::unique_ptr<ScreenBackdrop::Taking> backdrop);

    // The display link: a precise 16 ms timer, handing each frame's time to `onFrame`.
    void startLink();
    void stopLink();
    bool isLinked() const { return link_.isActive(); }
    // One display frame at monotonic time `now`: the frame time to `onFrame`, finished animations
    // let go, and a repaint only when something a layer presents changed.
    void frame(double now);

    // Points of the view (origin top left) in the wheel's (origin bottom left), and back.
    Point wheelPoint(QPointF at) const;
    // How many paints ran since the showing began (for a check that a wheel at rest costs none, and
    // to know when the first frame is on the screen).
    std::uint64_t paints() const { return paints_; }
    // A new showing of the view: nothing painted of it yet, no backdrop.
    void beginShowing();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void dragged(QDropEvent* event);

    LayerRef layer_ = Layer::make();
    std::optional<QImage> backdrop_;
    std::unique_ptr<ScreenBackdrop::Taking> taking_;
    QTimer link_;
    std::uint64_t painted_ = ~std::uint64_t(0);
    std::uint64_t paints_ = 0;
    bool animating_ = false;
    int clicks_ = 0;
};

// A frameless full-screen panel above every other window, out of taskbars and pagers, with the
// wheel's role; it takes the keyboard while it shows, without activating the app.
class WheelPanel : public QWidget {
public:
    // `name`: the app's display name, the panel's accessible name.
    WheelPanel(const QRect& screen, const std::string& name);
    ~WheelPanel() override;

    WheelView* view() const { return view_; }
    // Shows the panel over the screen: translucent where a compositor blends, else over the screen's
    // picture taken now, so that the dim reads the same.
    void present();
    void dismiss();
    // Whether the panel, shown before, can show again over `screen` as it is: the same frame, a
    // compositor running or not as when its window was made, and the window manager done letting
    // go of it.
    bool fits(const QRect& screen) const;
    // The window manager is done with the last dismissal: it answered after it, and the window is
    // back among the root's children, withdrawn.
    bool canShowAgain() const { return letGo_; }
    // The server granted the keyboard grab of the last presenting.
    bool holdsKeyboard() const { return isVisible() && granted_; }
    // Told once a presenting's keyboard grab is settled: true when the server grants it, false when
    // it has not within half a second (while a key of this process's own hot keys is held down, the
    // server holds the keyboard for it, and that time does not count), and the panel stops asking.
    std::function<void(bool held)> onKeyboard;
    // Whether a focus-out of the ungrab kind on the panel's window, numbered `sequence` by the
    // server, ends the grab the panel holds: while its keys were held, the end of the hot key's own
    // grab reaches the window under the pointer with the same kind, and so does the end of the last
    // showing's grab when its window is shown again.
    bool lostKeyboardBy(std::uint16_t sequence) const;

private:
    class LetGoWatch;
    void askWindowManager();
    void windowManagerAnswered();
    void askForKeyboard();
    // Asks the server for the keyboard on the panel's window: the number of the request it granted,
    // none when it did not grant it.
    std::optional<std::uint32_t> grabKeyboardNow();

    WheelView* view_;
    QTimer grabbing_;
    QElapsedTimer grabWaited_;
    bool granted_ = false;
    std::uint32_t grantedAt_ = 0;  // the number of the grab request the server granted
    QRect screen_;  // the frame it was made to cover, which a window manager may have narrowed
    std::unique_ptr<LetGoWatch> letGoWatch_;
    int asks_ = 0;        // questions asked since the last dismissal
    bool letGo_ = false;  // the window manager is done with the last dismissal
};

// The scroll distance the wheel reads from a scroll: the horizontal one when it is the larger, else
// the vertical one negated.
double scrollDistance(double horizontal, double vertical);

}  // namespace ulv::orrelan
