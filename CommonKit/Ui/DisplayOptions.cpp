// The options in force, and redrawing the program's windows when they change.
#include "CommonKit/Ui/DisplayOptions.h"

#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QStyle>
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

bool reducesMotion(const QWidget* widget) {
    if (current().reduceMotion) return true;
    if (!qApp) return false;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style && style->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget) == 0;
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
