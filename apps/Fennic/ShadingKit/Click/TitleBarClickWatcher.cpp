// The watcher's judgement of each press, its holding until the release, and the hand-over of what it
// decided to the main thread; the toolkit's double-clicks in this app's own windows take the same
// road, since clicks without the trigger's modifiers never reach the tap.
#include "ShadingKit/Click/TitleBarClickWatcher.h"

#include "ShadingCore/Click/ClickKind.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ulv {

namespace {

// How long the X server may take to say its time at a start.
constexpr double clockPatience = 1.0;

bool leftPress(const QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton;
}

}  // namespace

TitleBarClickWatcher::Seams TitleBarClickWatcher::Seams::live() {
    Seams seams;
    seams.postTook = [](const std::string& took) {
        const std::string& name = TestHook::isTestBuild() ? ShadingNotice::testTook() : ShadingNotice::took();
        NotificationCenter::distributed().post(Notification{name, took, std::nullopt});
    };
    seams.say = [](const LogMessage& message) { Log::write(message, "Shading"); };
    seams.onMain = [](std::function<void()> job) { MainQueue::post(std::move(job)); };
    seams.now = Uptime::now;
    seams.measuring = TestHook::isOn;
    seams.serverClock = [] { return X11::ServerClock::calibrate(X11::Deadline::after(clockPatience)); };
    return seams;
}

// The toolkit's left presses, drags and releases in this app's windows, for double-clicks on strips:
// the tap only takes presses with the trigger's modifiers.
class TitleBarClickWatcher::OwnClicks : public QObject {
public:
    explicit OwnClicks(TitleBarClickWatcher& watcher) : watcher_(watcher) { qApp->installEventFilter(this); }
    ~OwnClicks() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            if (!leftPress(event)) return false;
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const Qt::KeyboardModifiers held = mouse->modifiers() & KeyNames::modifiers;
            // A double-click with the trigger's modifiers reached the tap already.
            if (held != Qt::KeyboardModifiers()) return false;
            return hand(TapEvent::Type::leftDown, *mouse, ++number_, 2);
        }
        case QEvent::MouseMove:
            if (!run_.gate.isHolding()) return false;
            return hand(TapEvent::Type::leftDragged, *static_cast<const QMouseEvent*>(event), number_, 2);
        case QEvent::MouseButtonRelease:
            if (!run_.gate.isHolding() || !leftPress(event)) return false;
            return hand(TapEvent::Type::leftUp, *static_cast<const QMouseEvent*>(event), number_, 2);
        default:
            return false;
        }
    }

private:
    bool hand(TapEvent::Type type, const QMouseEvent& mouse, std::int64_t number, std::int64_t count) {
        const QPointF at = mouse.globalPosition();
        const TapEvent event{type, mouse.modifiers() & KeyNames::modifiers, Point{at.x(), at.y()}, count,
                             number, 0};
        return watcher_.handle(run_, event) == TapVerdict::swallow;
    }

    TitleBarClickWatcher& watcher_;
    Run run_;  // on the main thread alone
    std::int64_t number_ = 0;
};

TitleBarClickWatcher::TitleBarClickWatcher(Seams seams, Qt::KeyboardModifiers trigger)
    : seams_(std::move(seams)), triggerFlags_(trigger) {}

TitleBarClickWatcher::~TitleBarClickWatcher() {
    ownClicks_.reset();
    tap_.stop();
}

bool TitleBarClickWatcher::start() {
    MainThread::assertOn();
    if (tap_.isRunning()) return true;
    auto run = std::make_shared<Run>();
    if (seams_.serverClock) run->clock = seams_.serverClock();
    if (!tap_.start(triggerFlags(), [this, run](const TapEvent& event) { return handle(*run, event); })) return false;
    if (!ownClicks_ && qApp) ownClicks_ = std::make_unique<OwnClicks>(*this);
    return true;
}

void TitleBarClickWatcher::stop() {
    MainThread::assertOn();
    tap_.stop();
    ownClicks_.reset();
}

void TitleBarClickWatcher::setEnabled(bool enabled) {
    std::lock_guard<std::mutex> guard(lock_);
    isEnabled_ = enabled;
}

void TitleBarClickWatcher::setTriggerFlags(Qt::KeyboardModifiers flags) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (triggerFlags_ == flags) return;
        triggerFlags_ = flags;
    }
    tap_.setTrigger(flags);
}

void TitleBarClickWatcher::setStandingDown(bool standingDown) {
    std::lock_guard<std::mutex> guard(lock_);
    standingDown_ = standingDown;
}

bool TitleBarClickWatcher::isEnabled() const {
    std::lock_guard<std::mutex> guard(lock_);
    return isEnabled_;
}

Qt::KeyboardModifiers TitleBarClickWatcher::triggerFlags() const {
    std::lock_guard<std::mutex> guard(lock_);
    return triggerFlags_;
}

bool TitleBarClickWatcher::standingDown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return standingDown_;
}

// No event passes untouched as a test tool's: on X11 none carries a mark (TestHook::mark says why).
TapVerdict TitleBarClickWatcher::handle(Run& run, const TapEvent& event) {
    switch (event.type) {
    case TapEvent::Type::disabledByTimeout:
        seams_.say(LogMessage("SLOW: Linux switched the click watcher off for holding a click up too long; it is "
                              "switched back on"));
        if (run.gate.forget())
            seams_.say(LogMessage("event tap was disabled mid-click (timeout); dropping the pending trigger"));
        tap_.reenable();
        return TapVerdict::pass;
    case TapEvent::Type::leftDown:
        return pressed(run, event);
    case TapEvent::Type::leftUp: {
        auto outcome = run.gate.released(event.number);
        if (outcome.kind != ClickGateOutcomeKind::act) return TapVerdict::pass;
        report(InputWatch::Kind::leftUp, event);
        seams_.onMain([perform = seams_.perform, action = std::move(*outcome.action)] { perform(action); });
        return TapVerdict::swallow;
    }
    case TapEvent::Type::leftDragged:
        return run.gate.dragged().kind == ClickGateOutcomeKind::swallow ? TapVerdict::swallow : TapVerdict::pass;
    }
    return TapVerdict::pass;
}

TapVerdict TitleBarClickWatcher::pressed(Run& run, const TapEvent& event) {
    const std::optional<Uptime> happened =
        event.time != 0 && run.clock ? std::optional(run.clock->uptimeOf(event.time, seams_.now())) : std::nullopt;
    const Lateness::Lines lines = run.lateness.check(happened, seams_.now(), seams_.measuring && seams_.measuring());
    if (lines.measured) seams_.say(LogMessage("a click reached the watcher after ", *lines.measured, " ms"));
    if (lines.slow)
        seams_.say(LogMessage("SLOW: a click waited ", *lines.slow, " ms before the click watcher could pass it on"));

    bool canShade = false;
    ClickKind kind = ClickKind::other;
    {
        std::lock_guard<std::mutex> guard(lock_);
        kind = clickKindOf(ModifierFlags::eventFlags(event.held), ModifierFlags::eventFlags(triggerFlags_),
                           event.clickCount, standingDown_);
        canShade = isEnabled_ && kind == ClickKind::trigger;
    }
    auto outcome = run.gate.pressed(kind, event.number, [&] { return seams_.decide(event.location, std::nullopt, canShade); });
    if (outcome.kind == ClickGateOutcomeKind::pass) return TapVerdict::pass;
    report(InputWatch::Kind::leftDown, event);
    return TapVerdict::swallow;
}

void TitleBarClickWatcher::report(InputWatch::Kind kind, const TapEvent& event) {
    const std::string took = kind == InputWatch::Kind::leftDown ? ShadingNotice::Took::press().text()
                                                                : ShadingNotice::Took::release().text();
    seams_.onMain([report = seams_.report, postTook = seams_.postTook, kind, held = event.held, at = event.location, took] {
        if (report) report(kind, held, at);
        if (postTook) postTook(took);
    });
}

}  // namespace ulv
