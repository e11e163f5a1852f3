// Painting a frame at once and waiting until the X server has it.
#include "TestSupportKit/PaintedFrame.h"

#include "TestSupportKit/EventLoop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ulv::test {

bool paintAndFlush(const std::vector<QWidget*>& windows) {
    // A window's backing store is flushed only once the server has exposed it; layouts and moves
    // still posted land first, so that the frame painted is the one the program describes.
    const bool exposed = runUntil([&] {
        QCoreApplication::sendPostedEvents();
        for (QWidget* window : windows)
            if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
        return true;
    });
    if (!exposed) return false;
    // Painted and flushed in this call, not at the next turn of the loop.
    for (QWidget* window : windows) window->repaint();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    // The server answers requests in order: once this one is answered, the frame's are carried out.
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

}  // namespace ulv::test
