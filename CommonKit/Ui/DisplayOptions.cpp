// The options in force, and redrawing the program's windows when they change.
#include "CommonKit/Ui/DisplayOptions.h"

#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QWidget>

namespace ulv::DisplayOptions {

namespace {

Options& held() {
    static Options options;
    return options;
}

}  // namespace

const Options& current() {
    MainThread::assertOn();
    return held();
}

void set(const Options& options) {
    MainThread::assertOn();
    if (held() == options) return;
    held() = options;
    if (!qApp) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QWidget* widget : window->findChildren<QWidget*>()) widget->update();
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
}

}  // namespace ulv::DisplayOptions
