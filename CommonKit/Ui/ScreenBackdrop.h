// The screen's picture that a full-screen overlay shows under its tint where no compositing manager
// blends translucent windows: taken once, as the overlay opens.
#pragma once

#include <QImage>
#include <QRect>

struct xcb_connection_t;

namespace ulv::ScreenBackdrop {

// A picture of the screen asked for now and read later. The request goes out on the toolkit's own
// connection, the one its windows are mapped on, so the server takes the picture before it maps a
// window shown after the asking, while the megabytes travel as that window maps. Main thread.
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
    xcb_connection_t* connection_ = nullptr;  // none: the picture was read at the asking
    unsigned sequence_ = 0;
    QImage early_;
    bool taken_ = false;
};

// What the screen shows now over `frame` (root coordinates); a null image when the server gave no
// picture of the whole frame in time. Main thread.
QImage of(const QRect& frame);

}  // namespace ulv::ScreenBackdrop
