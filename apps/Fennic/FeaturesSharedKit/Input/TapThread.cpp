// The tap's two threads and its helper: the helper process holds the grab and freezes each press;
// one thread here trades messages with it and gives it the verdict on each press within the
// deadline, the other runs the handler, so that a slow handler never keeps the pointer frozen. Should
// this process not answer at all, the helper replays the press itself at its deadline. Only the
// reader talks to the helper once the tap runs.
#include "FeaturesSharedKit/Input/TapThread.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/X11/ServerClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace ulv {

namespace {

using Input::GrabHelper::Message;

constexpr std::uint8_t leftButton = 1;
// How long the server may take to answer a grab, or to tell its time.
constexpr double grabPatience = 1.0;
// How long a starting helper may take to reach the server and answer its first grab: three
// questions to the server, after its start on a machine that may be busy.
constexpr double helperPatience = 5 * grabPatience;

}  // namespace

struct TapThread::Run {
    Handler handler;
    int helper = -1;  // this end of the helper's socket
    int wake = -1;
    std::optional<X11::ServerClock> clock;

    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> stopping = false;
    bool ended = false;
    // The press waiting for its verdict (0 for none), and the verdict once the handler gave it.
    std::int64_t awaited = 0;
    std::optional<TapVerdict> verdict;
    // A new trigger asked of the reader, and its answer.
    std::optional<Qt::KeyboardModifiers> wanted;
    std::uint64_t asked = 0;
    std::uint64_t answered = 0;
    bool regrabbed = false;

    // The reader's own state.
    struct Pending {
        TapEvent event;
        std::uint64_t helperNumber = 0;
        Uptime deadline;
        bool keepSent = false;  // kept, unless the helper says it went on meanwhile
    };
    std::optional<Pending> pending;
    std::uint64_t grabRequest = 0;  // the helper's grab being answered, and the trigger ask it is for
    std::uint64_t grabAsk = 0;
    std::int64_t lastNumber = 0;
    std::int64_t owning = 0;  // the kept press whose drags and release come here
    std::int64_t clickCount = 0;
    std::uint32_t lastPressTime = 0;
    Point lastPressAt;

    ~Run() {
        if (helper >= 0) ::close(helper);
        if (wake >= 0) ::close(wake);
    }

    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }

    bool tell(Message::Kind kind, std::uint8_t answer, std::uint16_t modifiers, std::uint64_t number) const {
        return Input::GrabHelper::send(helper, Message{kind, answer, modifiers, number, {}});
    }

    // Whether the press happened longer ago than the deadline by the server's clock, however far off
    // the clock may be: the helper has let it go on already (or is about to), so deciding it now
    // would act on a click long over.
    bool isStale(const Input::PointerEvent& press) const {
        if (!clock) return false;
        const Uptime now = Uptime::now();
        return now.since(clock->uptimeOf(press.time, now)) - clock->uncertainty() > decisionDeadline;
    }
};

namespace {

using Run = TapThread::Run;

TapEvent tapEvent(TapEvent::Type type, const Input::PointerEvent& event, std::int64_t number, std::int64_t count) {
    return TapEvent{type, ModifierFlags::fromX11Flags(event.state), Point{event.rootX, event.rootY}, count, number,
                    event.time};
}

void handOver(const std::shared_ptr<Run>& run, SerialQueue& callbacks, TapEvent event) {
    callbacks.async([run, event] {
        if (run->stopping) return;
        run->handler(event);
    });
}

void forget(const std::shared_ptr<Run>& run, SerialQueue& callbacks, TapEvent event) {
    event.type = TapEvent::Type::disabledByTimeout;
    handOver(run, callbacks, event);
}

// `goneOn`: the helper's word that the press went on at its deadline came with it, as it does
// when this process was stopped past the deadline.
void pressed(const std::shared_ptr<Run>& run, SerialQueue& callbacks, const Message& message, bool goneOn) {
    Run& r = *run;
    const Input::PointerEvent& press = message.event;
    // Whatever was kept has ended: the helper freezes a press only when it keeps none.
    r.owning = 0;
    const Point at{press.rootX, press.rootY};
    const bool again = r.clickCount > 0 && press.time - r.lastPressTime <= static_cast<std::uint32_t>(TapThread::multiClickSeconds * 1000) &&
                       std::abs(at.x - r.lastPressAt.x) <= TapThread::multiClickDistance &&
                       std::abs(at.y - r.lastPressAt.y) <= TapThread::multiClickDistance;
    r.clickCount = again ? r.clickCount + 1 : 1;
    r.lastPressTime = press.time;
    r.lastPressAt = at;
    const std::int64_t number = ++r.lastNumber;
    const TapEvent event = tapEvent(TapEvent::Type::leftDown, press, number, r.clickCount);
    if (goneOn || r.isStale(press)) {
        r.tell(Message::Kind::verdict, 0, 0, message.number);
        forget(run, callbacks, event);
        return;
    }
    r.pending = Run::Pending{event, message.number, Uptime::now().adding(TapThread::decisionDeadline)};
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.awaited = number;
        r.verdict.reset();
    }
    callbacks.async([run, event] {
        if (run->stopping) return;
        const TapVerdict verdict = run->handler(event);
        bool late;
        {
            std::lock_guard<std::mutex> guard(run->lock);
            late = run->awaited != event.number;
            if (!late) run->verdict = verdict;
        }
        if (!late) {
            run->wakeUp();
            return;
        }
        // The press has gone on to its window already: what the handler holds for it must go.
        if (verdict == TapVerdict::swallow && !run->stopping) {
            TapEvent forgotten = event;
            forgotten.type = TapEvent::Type::disabledByTimeout;
            run->handler(forgotten);
        }
    });
}

// The verdict on the pending press once the handler gave it, or a pass once its deadline is over.
void decideIfDue(const std::shared_ptr<Run>& run) {
    Run& r = *run;
    if (!r.pending || r.pending->keepSent) return;
    std::optional<TapVerdict> verdict;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        verdict = r.verdict;
        if (!verdict && Uptime::now() >= r.pending->deadline) verdict = TapVerdict::pass;
        if (verdict) {
            r.awaited = 0;
            r.verdict.reset();
        }
    }
    if (!verdict) return;
    const bool keep = *verdict == TapVerdict::swallow;
    r.tell(Message::Kind::verdict, keep, 0, r.pending->helperNumber);
    if (keep) r.pending->keepSent = true;
    else r.pending.reset();
}

// What the helper made of a press: kept, its drags and release come here; gone on at its deadline,
// what the handler may hold for it is to be forgotten.
void decided(const std::shared_ptr<Run>& run, SerialQueue& callbacks, const Message& message) {
    Run& r = *run;
    if (!r.pending || r.pending->helperNumber != message.number) return;
    Run::Pending pending = *r.pending;
    r.pending.reset();
    if (message.answer != 0) {
        r.owning = pending.event.number;
        return;
    }
    if (pending.keepSent) {
        forget(run, callbacks, pending.event);
        return;
    }
    std::optional<TapVerdict> given;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        given = r.verdict;
        r.awaited = 0;
        r.verdict.reset();
    }
    // A verdict given but not yet sent: the handler is not told it was late, so it is told here.
    if (given == TapVerdict::swallow) forget(run, callbacks, pending.event);
}

void heard(const std::shared_ptr<Run>& run, SerialQueue& callbacks, const Message& message, bool goneOn) {
    Run& r = *run;
    switch (message.kind) {
    case Message::Kind::grabbed:
        if (message.number == r.grabRequest) {
            {
                std::lock_guard<std::mutex> guard(r.lock);
                r.regrabbed = message.answer == static_cast<std::uint8_t>(Input::ButtonGrab::Outcome::granted);
                r.answered = r.grabAsk;
            }
            r.changed.notify_all();
        }
        break;
    case Message::Kind::press:
        pressed(run, callbacks, message, goneOn);
        break;
    case Message::Kind::outcome:
        decided(run, callbacks, message);
        break;
    case Message::Kind::motion:
        if (r.owning != 0)
            handOver(run, callbacks, tapEvent(TapEvent::Type::leftDragged, message.event, r.owning, r.clickCount));
        break;
    case Message::Kind::release:
        if (message.event.button == leftButton && r.owning != 0) {
            handOver(run, callbacks, tapEvent(TapEvent::Type::leftUp, message.event, r.owning, r.clickCount));
            r.owning = 0;
        }
        break;
    default:
        break;
    }
}

void readEvents(const std::shared_ptr<Run>& run, SerialQueue& callbacks) {
    Run& r = *run;
    bool helperGone = false;
    while (!helperGone) {
        std::optional<Qt::KeyboardModifiers> wanted;
        {
            std::lock_guard<std::mutex> guard(r.lock);
            if (r.stopping) break;
            wanted.swap(r.wanted);
            if (wanted) r.grabAsk = r.asked;
        }
        if (wanted) r.tell(Message::Kind::grab, 0, ModifierFlags::x11Flags(*wanted), ++r.grabRequest);
        decideIfDue(run);

        int timeout = -1;
        if (r.pending && !r.pending->keepSent)
            timeout = std::max(0, static_cast<int>(std::ceil(r.pending->deadline.since(Uptime::now()) * 1000)));
        pollfd fds[2] = {{r.helper, POLLIN, 0}, {r.wake, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto got = ::read(r.wake, &count, sizeof count);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // Everything waiting is read before any of it is acted on, so that a press is seen
            // together with the helper's word that it went on meanwhile.
            std::vector<Message> waiting;
            for (;;) {
                Input::GrabHelper::Received got = Input::GrabHelper::receive(r.helper);
                if (got.closed) helperGone = true;
                if (!got.message) break;
                waiting.push_back(*got.message);
            }
            for (auto m = waiting.begin(); m != waiting.end(); ++m) {
                const bool goneOn = m->kind == Message::Kind::press &&
                                    std::any_of(m + 1, waiting.end(), [&](const Message& later) {
                                        return later.kind == Message::Kind::outcome && later.number == m->number;
                                    });
                heard(run, callbacks, *m, goneOn);
            }
        }
    }
    // The helper lets a held press go on and gives the grab back before it says it has ended, so
    // that nothing stays grabbed or frozen once the tap has stopped.
    if (!helperGone && r.tell(Message::Kind::end, 0, 0, 0))
        Input::GrabHelper::await(r.helper, Message::Kind::ended, X11::Deadline::after(2 * grabPatience));
    ::close(r.helper);
    r.helper = -1;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.ended = true;
    }
    r.changed.notify_all();
}

// Starts the helper with its end of a new socket; this end, or -1 when it could not be started.
int startHelper() {
    const auto program = MainBundle::auxiliaryExecutablePath(TapThread::helperProgram);
    if (!program) return -1;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    const auto started = Processes::launchDetached(*program, {}, ends[1]);
    ::close(ends[1]);
    if (!std::holds_alternative<pid_t>(started)) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

}  // namespace

TapThread::TapThread(std::string name) : name_(std::move(name)) {}

TapThread::~TapThread() {
    stop();
    callbacks_.reset();
    reader_.reset();
}

bool TapThread::isRunning() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!run_) return false;
    std::lock_guard<std::mutex> runGuard(run_->lock);
    return !run_->ended;
}

bool TapThread::start(Qt::KeyboardModifiers trigger, Handler handler) {
    std::lock_guard<std::mutex> guard(lock_);
    trigger_ = trigger;
    if (run_) {
        std::lock_guard<std::mutex> runGuard(run_->lock);
        if (!run_->ended) return true;
    }
    run_.reset();

    if (!std::getenv("DISPLAY")) return false;
    auto run = std::make_shared<Run>();
    run->handler = std::move(handler);
    run->helper = startHelper();
    run->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (run->helper < 0 || run->wake < 0) return false;
    // The first grab is answered before the tap counts as running; the helper ends when this end
    // closes, should it be refused.
    run->grabRequest = 1;
    if (!run->tell(Message::Kind::grab, 0, ModifierFlags::x11Flags(trigger), run->grabRequest)) return false;
    const auto grabbed =
        Input::GrabHelper::await(run->helper, Message::Kind::grabbed, X11::Deadline::after(helperPatience));
    if (!grabbed || grabbed->answer != static_cast<std::uint8_t>(Input::ButtonGrab::Outcome::granted)) return false;
    run->clock = X11::ServerClock::calibrate(X11::Deadline::after(grabPatience));

    if (!callbacks_) callbacks_ = std::make_unique<SerialQueue>(name_);
    if (!reader_) reader_ = std::make_unique<SerialQueue>(name_ + " (X)");
    SerialQueue* callbacks = callbacks_.get();
    reader_->async([run, callbacks] { readEvents(run, *callbacks); });
    run_ = std::move(run);
    return true;
}

bool TapThread::setTrigger(Qt::KeyboardModifiers trigger) {
    std::shared_ptr<Run> run;
    {
        std::lock_guard<std::mutex> guard(lock_);
        trigger_ = trigger;
        run = run_;
    }
    if (!run) return true;
    std::unique_lock<std::mutex> held(run->lock);
    if (run->ended) return true;
    run->wanted = trigger;
    const std::uint64_t mine = ++run->asked;
    run->wakeUp();
    run->changed.wait_for(held, std::chrono::duration<double>(2 * grabPatience),
                          [&] { return run->answered >= mine || run->ended; });
    return run->answered >= mine && run->regrabbed;
}

Qt::KeyboardModifiers TapThread::trigger() const {
    std::lock_guard<std::mutex> guard(lock_);
    return trigger_;
}

void TapThread::stop() {
    std::shared_ptr<Run> run;
    std::unique_ptr<SerialQueue> reader, callbacks;
    {
        std::lock_guard<std::mutex> guard(lock_);
        run = std::move(run_);
        reader = std::move(reader_);
        // A handler stopping its own tap cannot join its own thread: that one ends with the tap.
        if (callbacks_ && !callbacks_->isCurrent()) callbacks = std::move(callbacks_);
    }
    if (run) {
        {
            std::lock_guard<std::mutex> guard(run->lock);
            run->stopping = true;
        }
        run->changed.notify_all();
        run->wakeUp();
        // The reader lets go of the helper before its thread is joined.
        std::unique_lock<std::mutex> held(run->lock);
        run->changed.wait(held, [&] { return run->ended; });
    }
    reader.reset();
    callbacks.reset();
}

}  // namespace ulv
