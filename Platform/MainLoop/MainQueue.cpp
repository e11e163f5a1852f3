// The main queue is the application object's event queue.
#include "Platform/MainLoop/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ulv::MainQueue {

bool post(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app || !job) return false;
    return QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

}  // namespace ulv::MainQueue
