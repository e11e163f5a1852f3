// The tap's two threads: one reads the X connection and answers the server for each press it froze,
// within the deadline; the other runs the handler, so that a slow handler never keeps the pointer
// frozen. Only the reader touches the connection once the tap runs.
#include "FeaturesSharedKit/Input/TapThread.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/X11/Connection.h"
#include "Platform/Input/ButtonGrab.h"
#include "Platform/Input/LockKeys.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Runtime/Uptime.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <condition_variable>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace ulv {

namespace {

constexpr std::uint8_t leftButton = 1;
// How long the server may take to answer a grab.
constexpr double grabPatience = 1.0;

}  // namespace

struct TapThread::Run {
    Handler handler;
    std::shared_ptr<X11::Connection> x;
    std::uint16_t numLock = 0;
    std::unique_ptr<Input::ButtonGrab> grab;  // none while no trigger is set
    int wake = -1;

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
    std::int64_t lastNumber = 0;
    std::int64_t owning = 0;  // the kept press whose drags and release come here
    std::int64_t clickCount = 0;
    std::uint32_t lastPressTime = 0;
    Point lastPressAt;

    ~Run() {
        if (wake >= 0) ::close(wake);
    }

    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
    }

    // True when the trigger's combination is now grabbed, or there is none to grab.
    bool grabFor(Qt::KeyboardModifiers trigger) {
        grab.reset();
        const std::uint16_t modifiers = ModifierFlags::x11Flags(trigger);
        if (modifiers == 0) return true;
        grab = std::make_unique<Input::ButtonGrab>(*x, leftButton, modifiers, Input::LockKeys::variants(numLock),
                                                   X11::Deadline::after(grabPatience));
        if (grab->isGranted()) return true;
        grab.reset();
        return false;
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

void pressed(const std::shared_ptr<Run>& run, SerialQueue& callbacks, const Input::PointerEvent& press) {
    Run& r = *run;
    const Point at{press.rootX, press.rootY};
    const bool again = r.clickCount > 0 && press.time - r.lastPressTime <= static_cast<std::uint32_t>(TapThread::multiClickSeconds * 1000) &&
                       std::abs(at.x - r.lastPressAt.x) <= TapThread::multiClickDistance &&
                       std::abs(at.y - r.lastPressAt.y) <= TapThread::multiClickDistance;
    r.clickCount = again ? r.clickCount + 1 : 1;
    r.lastPressTime = press.time;
    r.lastPressAt = at;
    const std::int64_t number = ++r.lastNumber;
    const TapEvent event = tapEvent(TapEvent::Type::leftDown, press, number, r.clickCount);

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
            run->changed.notify_all();
            return;
        }
        // The press has gone on to its window already: what the handler holds for it must go.
        if (verdict == TapVerdict::swallow && !run->stopping) {
            TapEvent forget = event;
            forget.type = TapEvent::Type::disabledByTimeout;
            run->handler(forget);
        }
    });

    bool keep = false;
    {
        std::unique_lock<std::mutex> held(r.lock);
        const Uptime deadline = Uptime::now().adding(TapThread::decisionDeadline);
        while (!r.verdict && !r.stopping && Uptime::now() < deadline)
            r.changed.wait_for(held, std::chrono::duration<double>(deadline.since(Uptime::now())));
        keep = r.verdict == TapVerdict::swallow && !r.stopping;
        r.awaited = 0;
    }
    if (keep) {
        Input::ButtonGrab::keep(*r.x);
        r.owning = number;
    } else {
        Input::ButtonGrab::replay(*r.x);
    }
}

void handle(const std::shared_ptr<Run>& run, SerialQueue& callbacks, const xcb_generic_event_t* raw) {
    const auto event = Input::pointerEvent(raw);
    if (!event) return;
    Run& r = *run;
    switch (event->type) {
    case Input::PointerEvent::Type::press:
        // Only a press that activated the passive grab freezes the pointer; while a kept press is
        // held, other presses are this client's and go nowhere else.
        if (event->button == leftButton && r.owning == 0) pressed(run, callbacks, *event);
        break;
    case Input::PointerEvent::Type::motion:
        if (r.owning != 0)
            handOver(run, callbacks, tapEvent(TapEvent::Type::leftDragged, *event, r.owning, r.clickCount));
        break;
    case Input::PointerEvent::Type::release:
        if (event->button == leftButton && r.owning != 0) {
            handOver(run, callbacks, tapEvent(TapEvent::Type::leftUp, *event, r.owning, r.clickCount));
            r.owning = 0;
        }
        break;
    }
}

void readEvents(const std::shared_ptr<Run>& run, SerialQueue& callbacks) {
    Run& r = *run;
    xcb_connection_t* c = r.x->raw();
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        std::optional<Qt::KeyboardModifiers> wanted;
        std::uint64_t asked = 0;
        {
            std::lock_guard<std::mutex> guard(r.lock);
            if (r.stopping) break;
            wanted.swap(r.wanted);
            asked = r.asked;
        }
        if (wanted) {
            const bool granted = r.grabFor(*wanted);
            {
                std::lock_guard<std::mutex> guard(r.lock);
                r.regrabbed = granted;
                r.answered = asked;
            }
            r.changed.notify_all();
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(run, callbacks, event);
            std::free(event);
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c)) break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {r.wake, POLLIN, 0}};
        ::poll(fds, 2, -1);
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto got = ::read(r.wake, &count, sizeof count);
        }
    }
    // The server plays a released press back between requests; a round trip lets it do so before
    // the connection ends, which would drop it. A kept press ends with the connection; nothing
    // stays grabbed or frozen.
    r.x->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(c), X11::Deadline::after(grabPatience));
    r.grab.reset();
    r.x.reset();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.ended = true;
    }
    r.changed.notify_all();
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

    auto x = X11::Connection::open(X11::Deadline::after(grabPatience));
    if (!x) return false;
    auto run = std::make_shared<Run>();
    run->handler = std::move(handler);
    run->x = std::move(x);
    run->numLock = Input::LockKeys::numLockMask(*run->x, X11::Deadline::after(grabPatience));
    run->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (run->wake < 0 || !run->grabFor(trigger)) return false;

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
        // The reader lets go of the connection before its thread is joined.
        std::unique_lock<std::mutex> held(run->lock);
        run->changed.wait(held, [&] { return run->ended; });
    }
    reader.reset();
    callbacks.reset();
}

}  // namespace ulv
