// The main thread's hand-over through the Qt application's event queue.
#include "CommonKit/Link/MainHandOver.h"

#include "Platform/MainLoop/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace ulv::MainHandOver {

void wait(const std::function<void()>& work) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void post(std::function<void()> work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    MainQueue::post(std::move(work));
}

}  // namespace ulv::MainHandOver
