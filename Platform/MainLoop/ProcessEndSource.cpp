// The process-end source: a pidfd watched on the main loop.
#include "Platform/MainLoop/ProcessEndSource.h"

#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"

#include <QSocketNotifier>

namespace ulv {

ProcessEndSource::ProcessEndSource(pid_t pid, std::function<void()> handler)
    : process_(pid), handler_(std::move(handler)) {
    MainThread::assertOn();
    switch (process_.state()) {
    case ProcessHandle::State::ended:
        // Later, on the main queue: a caller must be able to finish setting up before its handler runs.
        MainQueue::post([self = self_.weak()] {
            if (auto* source = self.lock()) source->ended();
        });
        break;
    case ProcessHandle::State::running:
        notifier_ = std::make_unique<QSocketNotifier>(process_.fd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ended(); });
        break;
    case ProcessHandle::State::unknown:
        watching_ = false;
        break;
    }
}

ProcessEndSource::~ProcessEndSource() { stop(); }

bool ProcessEndSource::isWatching() const { return watching_; }

void ProcessEndSource::stop() {
    MainThread::assertOn();
    watching_ = false;
    notifier_.reset();
}

void ProcessEndSource::ended() {
    if (!watching_) return;
    stop();
    // A copy: the handler may destroy this source.
    auto handler = std::move(handler_);
    if (handler) handler();
}

}  // namespace ulv
