// The main queue is the application object's event queue.
#include "Platform/MainLoop/MainQueue.h"

#include "Platform/MainLoop/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ulv::MainQueue {

bool post(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app || !job) return false;
    return QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

bool isRunning() { return QCoreApplication::instance() != nullptr; }

struct Handover::Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool calledOff = false;  // under lock
    int runningOnMain = 0;   // jobs the main thread is in; main thread only

    // One hand-over's progress, under the lock.
    struct Progress {
        bool begun = false;
        bool over = false;  // ran, or will never run
    };

    // Held by the queued call: when the application object drops the call without running it, the
    // waiting worker is told so instead of waiting for ever.
    class Ending {
    public:
        Ending(std::shared_ptr<Shared> shared, std::shared_ptr<Progress> progress)
            : shared_(std::move(shared)), progress_(std::move(progress)) {}
        ~Ending() {
            {
                std::lock_guard guard(shared_->lock);
                progress_->over = true;
            }
            shared_->changed.notify_all();
        }
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;

    private:
        std::shared_ptr<Shared> shared_;
        std::shared_ptr<Progress> progress_;
    };
};

Handover::Handover() : shared_(std::make_shared<Shared>()) {}

Handover::~Handover() { callOff(); }

bool Handover::run(std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->calledOff) return false;
    }
    if (MainThread::isMain() && isRunning()) {
        ++shared_->runningOnMain;
        job();
        --shared_->runningOnMain;
        return true;
    }
    auto progress = std::make_shared<Shared::Progress>();
    auto ending = std::make_shared<Shared::Ending>(shared_, progress);
    const bool queued = post([shared = shared_, ending, progress, &job] {
        {
            std::lock_guard guard(shared->lock);
            if (shared->calledOff) return;
            progress->begun = true;
        }
        ++shared->runningOnMain;
        job();
        --shared->runningOnMain;
    });
    ending.reset();
    if (!queued) return false;
    std::unique_lock guard(shared_->lock);
    shared_->changed.wait(guard, [&] { return progress->over || (shared_->calledOff && !progress->begun); });
    return progress->begun;
}

void Handover::callOff() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->calledOff = true;
    }
    shared_->changed.notify_all();
}

bool Handover::isRunningAJob() const { return MainThread::isMain() && shared_->runningOnMain > 0; }

}  // namespace ulv::MainQueue
