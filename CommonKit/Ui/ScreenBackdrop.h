// The screen's picture that a full-screen overlay shows under its tint where no compositing manager
// blends translucent windows: taken once, as the overlay opens.
#pragma once

#include <QImage>
#include <QRect>

#include <future>

namespace ulv::ScreenBackdrop {

// A picture of the screen asked for now and read later, through memory shared with the server where
// it offers it. The request leaves at the asking, so the server takes the picture before a window
// shown after it is on the screen: the window manager maps a new window only once it has heard of
// it and answered, and the toolkit's windows have no background of their own that the server would
// paint before they do. The megabytes are read on a thread of their own while such a window maps,
// so that nothing the toolkit asks meanwhile waits behind them. Main thread.
class Taking {
public:
    // Asks for what the screen shows over `frame` (root coordinates).
    explicit Taking(const QRect& frame);
    ~Taking();
    Taking(const Taking&) = delete;
    Taking& operator=(const Taking&) = delete;

    // The picture, waited for on the first call; a null image when the server gave no picture of
    // the whole frame in time. Later calls answer a null image.
    QImage take();

private:
    QRect frame_;
    std::future<QImage> read_;  // none: the picture was read at the asking, or there is none
    QImage early_;
    bool taken_ = false;
};

// What the screen shows now over `frame` (root coordinates); a null image when the server gave no
// picture of the whole frame in time. Main thread.
QImage of(const QRect& frame);

}  // namespace ulv::ScreenBackdrop
