// The main queue is the application object's event queue.
#include "Platform/MainLoop/MainQueue.h"

#include "Platform/MainLoop/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace ulv::MainQueue {

namespace {

// The toolkit orders a queued call's making on the poster's thread before its running on the main
// thread, and its running before its end on whichever thread lets go of it last, by locks and counts
// inside itself that a thread sanitizer does not see. A crossing says so where the sanitizer watches:
// made last of the call, it is passed after the call is made and after it ran, and arrived at before
// the call is run and before it ends.
class Crossing {
public:
    Crossing() { passed(); }
    Crossing(Crossing&&) noexcept { passed(); }
    Crossing(const Crossing&) = delete;
    Crossing& operator=(const Crossing&) = delete;
    Crossing& operator=(Crossing&&) = delete;
    ~Crossing() { arrived(); }

    void arrived() const {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(const_cast<Crossing*>(this));
#endif
    }

    void passed() {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
    }
};

// The queued call. Its members are made in this order and end in the other: the crossing is made
// after the job, and ends before it.
struct Call {
    std::function<void()> job;
    Crossing crossing;

    void operator()() {
        crossing.arrived();
        // The toolkit lets go of a queued call on whichever thread drops the last hold on it, which may
        // be the poster's: the job and what it holds go on the main thread, as it ends.
        auto running = std::move(job);
        crossing.passed();
        running();
    }
};

// The main loop's doorbell for hand-overs: a pipe it watches, and the jobs rung in. A worker that
// writes its byte and then waits lets the kernel run the main thread at once, where the worker was
// running; the toolkit's own posting wakes the loop through a counter, which gives the kernel no such
// hint, and on a loaded machine that wake alone took as long as all the rest of a hand-over. The
// first hand-over the main thread runs makes it; it goes with the application object, and the jobs
// still rung in then go with it, never run.
class Doorbell : public QObject {
public:
    // Rings the application object's doorbell with `job`, taking it; false, leaving `job`, when there
    // is none.
    static bool ring(std::function<void()>& job) {
        std::shared_ptr<const Pipe> pipe;
        {
            std::lock_guard guard(lock);
            if (!current) return false;
            current->jobs_.push_back(std::move(job));
            // One byte for as long as jobs wait: the main thread reads it before it takes them.
            if (current->jobs_.size() == 1) pipe = current->pipe_;
        }
        // Written with the lock let go: the main thread, woken by the byte, often runs at once where
        // this thread ran, and would otherwise find the lock still held by the thread it took the
        // place of and have to wait for it to run again. A full pipe has a byte for it already.
        if (!pipe || ::write(pipe->writeEnd, "", 1) == 1 || errno == EAGAIN) return true;
        // The doorbell cannot be rung: what waits for it goes by the toolkit's posting instead.
        std::deque<std::function<void()>> waiting;
        {
            std::lock_guard guard(lock);
            if (current) waiting.swap(current->jobs_);
        }
        for (auto& waitingJob : waiting) post(std::move(waitingJob));
        return true;
    }

    // Main thread: makes the doorbell of the application object, unless it has one.
    static void ensure() {
        auto* app = QCoreApplication::instance();
        {
            std::lock_guard guard(lock);
            if (current || !app) return;
        }
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;  // the toolkit's posting serves
        auto* made = new Doorbell(std::make_shared<const Pipe>(ends[0], ends[1]), app);
        std::lock_guard guard(lock);
        current = made;
    }

    ~Doorbell() override {
        notifier_.reset();
        std::deque<std::function<void()>> left;
        {
            std::lock_guard guard(lock);
            if (current == this) current = nullptr;
            left.swap(jobs_);
        }
        // What is dropped tells its worker so, here on the main thread.
        left.clear();
    }

private:
    // Closed once neither the doorbell nor a thread ringing it holds it, so that a byte is never
    // written to a descriptor that has since been given to something else.
    struct Pipe {
        const int readEnd, writeEnd;
        Pipe(int r, int w) : readEnd(r), writeEnd(w) {}
        ~Pipe() {
            ::close(readEnd);
            ::close(writeEnd);
        }
    };
    Doorbell(std::shared_ptr<const Pipe> pipe, QObject* parent)
        : QObject(parent), pipe_(std::move(pipe)),
          notifier_(std::make_unique<QSocketNotifier>(pipe_->readEnd, QSocketNotifier::Read)) {
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { answer(); });
    }

    void answer() {
        char byte[8];
        (void)::read(pipe_->readEnd, byte, sizeof byte);
        std::deque<std::function<void()>> rung;
        {
            std::lock_guard guard(lock);
            rung.swap(jobs_);
        }
        for (auto& job : rung) {
            auto running = std::move(job);
            running();
        }
    }

    static inline std::mutex lock;
    static inline Doorbell* current = nullptr;  // under lock
    const std::shared_ptr<const Pipe> pipe_;
    std::deque<std::function<void()>> jobs_;  // under lock
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The application object whose end lets go of the calls still queued to it, and the one doing so now.
std::atomic<QCoreApplication*> droppedAtItsEnd = nullptr;
std::atomic<QCoreApplication*> dropping = nullptr;

// Among the toolkit's routines as the application object goes, while it is still there: the calls
// still queued go now, with the toolkit's queue free. Later the toolkit deletes what is left in the
// queue while holding the queue's lock, and a job that let go of a toolkit object there (one with an
// event of its own still queued, say) would take that lock again and the program would never end.
void dropCallsAtTheEnd() {
    auto* app = QCoreApplication::instance();
    droppedAtItsEnd = nullptr;
    if (!app) return;
    // What a dropped job posts as it goes is refused, not queued behind the drop.
    dropping = app;
    QCoreApplication::removePostedEvents(app, QEvent::MetaCall);
    dropping = nullptr;
}

}  // namespace

bool post(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app || !job || dropping.load() == app) return false;
    if (droppedAtItsEnd.exchange(app) != app) qAddPostRoutine(dropCallsAtTheEnd);
    return QMetaObject::invokeMethod(app, Call{std::move(job), {}}, Qt::QueuedConnection);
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
        bool over = false;       // ran, or will never run
        bool givenUp = false;    // its worker stopped waiting before it began: it never runs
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

bool Handover::run(std::function<void()> job) { return hand(std::move(job), nullptr, nullptr); }

bool Handover::run(std::function<void()> job, double patience) { return hand(std::move(job), &patience, nullptr); }

bool Handover::run(std::function<void()> job, const std::function<void()>& meanwhile) {
    return hand(std::move(job), nullptr, &meanwhile);
}

bool Handover::hand(std::function<void()> job, const double* patience, const std::function<void()>* meanwhile) {
    if (!job) return false;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->calledOff) return false;
    }
    if (MainThread::isMain() && isRunning()) {
        ++shared_->runningOnMain;
        job();
        --shared_->runningOnMain;
        if (meanwhile) (*meanwhile)();
        return true;
    }
    auto progress = std::make_shared<Shared::Progress>();
    auto ending = std::make_shared<Shared::Ending>(shared_, progress);
    // Only a worker that gives up when the job has not begun in time waits to hear that it began; the
    // others are woken once, when it is over, so that the main thread goes straight to the job.
    const bool toldOfTheBeginning = patience != nullptr;
    std::function<void()> onMain = [shared = shared_, ending, progress, &job, toldOfTheBeginning] {
        Doorbell::ensure();
        {
            std::lock_guard guard(shared->lock);
            if (shared->calledOff || progress->givenUp) return;
            progress->begun = true;
        }
        if (toldOfTheBeginning) shared->changed.notify_all();
        ++shared->runningOnMain;
        job();
        --shared->runningOnMain;
    };
    const bool queued = Doorbell::ring(onMain) || post(std::move(onMain));
    ending.reset();
    if (!queued) return false;
    if (meanwhile) (*meanwhile)();
    std::unique_lock guard(shared_->lock);
    const auto settled = [&] { return progress->over || (shared_->calledOff && !progress->begun); };
    if (patience) {
        const auto wait = std::chrono::duration<double>(std::max(0.0, *patience));
        const bool beganOrOver = shared_->changed.wait_for(guard, wait, [&] { return progress->begun || settled(); });
        if (!beganOrOver) {
            progress->givenUp = true;
            return false;
        }
    }
    shared_->changed.wait(guard, settled);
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
