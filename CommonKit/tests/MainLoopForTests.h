// One application object for a test process, and running its loop until something has happened.
#pragma once

#include "Platform/MainLoop/Timer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

namespace ulv::testing_loop {

// A widgets application; without a display, on Qt's offscreen platform, so that tests of menus need none.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "CommonKitTests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// Runs the main loop until `done` holds; the cap only keeps a broken build from hanging the run.
template <typename Pred>
bool runUntil(Pred done, double cap = 20) {
    QEventLoop loop;
    bool capped = false;
    auto timer = Timer::onMain(cap, false, std::nullopt, [&](Timer&) { capped = true; });
    // Conditions on files and other processes send no event: look again often.
    auto tick = Timer::onMain(0.05, true, std::nullopt, [](Timer&) {});
    while (!done() && !capped) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

}  // namespace ulv::testing_loop
