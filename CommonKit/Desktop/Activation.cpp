// Activation on X11: the window manager activates windows, not programs.
#include "CommonKit/Desktop/Activation.h"

#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QWidget>

namespace ulv::Activation {

void bringForward() {
    MainThread::assertOn();
    if (!qApp) return;
    QWidget* chosen = QApplication::activeWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->isMinimized()) continue;
        widget->raise();
        if (!chosen && widget->isWindow() && !(widget->windowFlags() & Qt::Popup)) chosen = widget;
    }
    // Qt asks through _NET_ACTIVE_WINDOW, which the window manager honours for a program that
    // asks on the user's behalf.
    if (chosen) chosen->activateWindow();
}

void handOver(std::string_view) {
    MainThread::assertOn();
    // Nothing to yield on X11: no program holds activation for others, and the window manager
    // activates the next program's new window when it maps, so that program comes to the front.
}

}  // namespace ulv::Activation
