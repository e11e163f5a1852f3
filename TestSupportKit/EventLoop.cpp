// Waiting in a test: for a condition to hold while this process's main loop runs, with one
// application object for the whole test process.
#include "TestSupportKit/EventLoop.h"

#include "Platform/MainLoop/Timer.h"
#include "Platform/Runtime/ProcessWide.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace ulv::test {
namespace {

// The application object ensureApplication() made: it goes when the tests are over, while main()
// still runs, since one destroyed among the static objects after it would meet parts of Qt already gone.
std::unique_ptr<QApplication>& made() {
    static ProcessWide<std::unique_ptr<QApplication>> application;
    return *application;
}

class ApplicationEnd : public ::testing::Environment {
public:
    void TearDown() override { made().reset(); }
};

[[maybe_unused]] ::testing::Environment* const applicationEnd = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

class ApplicationFirst : public ::testing::Environment {
public:
    void SetUp() override { ensureApplication(); }
};

bool onTheApplicationsThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void ensureApplication() {
    static int argc = 1;
    static char name[] = "UlvastraTests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    made() = std::make_unique<QApplication>(argc, argv);
}

bool applicationForEveryTest() {
    // The test framework owns its environments and deletes them at the end.
    ::testing::AddGlobalTestEnvironment(new ApplicationFirst);
    return true;
}

bool runUntil(const std::function<bool()>& condition, double seconds) {
    if (!onTheApplicationsThread()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return condition();
    }
    QEventLoop loop;
    bool capped = false;
    auto cap = Timer::onMain(seconds, false, std::nullopt, [&](Timer&) { capped = true; });
    auto tick = Timer::onMain(0.05, true, std::nullopt, [](Timer&) {});
    // Read once a turn: a condition that held is not asked again (it may have moved on since, or
    // act each time it is asked).
    bool held = false;
    while (!(held = condition()) && !capped) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return held;
}

void runFor(double seconds) { runUntil([] { return false; }, seconds); }

void runPending() {
    if (onTheApplicationsThread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace ulv::test
