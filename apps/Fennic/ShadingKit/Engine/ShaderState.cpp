// The shader's state and seams: the live seams, the shared read queue, the tick, the record saved
// from the entries, and the strips as they are.
#include "ShadingKit/Engine/Shader.h"
#include "ShadingKit/Watch/ShadeWatch.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Geometry/WindowHiding.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/AwakeTimer.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Runtime/ProcessWide.h"
#include "ShadingCore/Record/ParkedFile.h"
#include "ShadingKit/Access/LiveShadeDesk.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "Platform/Desktop/DisplayChanges.h"
#include "WindowSharedKit/Scope/TestScope.h"
#include "ShadingKit/Record/ShadedRecord.h"
#include "ShadingKit/Tint/TitleBarColour.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <future>
#include <utility>

namespace ulv {

SerialQueue& Shader::readQueue() {
    static ProcessWide<SerialQueue> once("com.quembly.fennic.shaded-windows");
    return *once;
}

void Shader::stopReadQueue() { readQueue().stop(); }

Shader::Seams Shader::Seams::live() {
    Seams s;
    s.record = ShadedRecord::live();
    s.desk = std::make_shared<LiveShadeDesk>();
    s.hasAccess = [] { return AccessibilityAccess::isGranted(); };
    s.displays = [] { return Screens::displayBounds(); };
    s.read = [](Work work) { readQueue().async(std::move(work)); };
    s.backOnMain = [](Work work) { MainQueue::post(std::move(work)); };
    s.announce = [](const std::string& name, const std::string& text) {
        NotificationCenter::distributed().post(Notification{name, text, std::nullopt});
    };
    s.beep = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    };
    s.after = [](double seconds, Work work) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), QCoreApplication::instance(), std::move(work));
    };
    s.keepsASpareStrip = true;
    s.hidesInDock = [] { return WindowHiding::minimizes(); };
    s.titleBarColour = [](std::uint32_t window, std::function<void(std::optional<QColor>)> then) {
        TitleBarColour::read(window, std::move(then));
    };
    s.mayCapture = [] { return true; };
    s.listed = [] { return WindowList::onScreen(false); };
    s.shownHere = [](std::uint32_t window) {
        auto w = WindowList::window(window);
        return w && w->isOnScreen;
    };
    s.drainRead = [](double seconds) {
        auto done = std::make_shared<std::promise<void>>();
        auto drained = done->get_future();
        if (!readQueue().async([done] { done->set_value(); })) return true;
        return drained.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    };
    s.hear = [](const std::string& name, std::function<void()> handler) {
        return NotificationCenter::distributed().onMain(name, std::nullopt,
                                                        [handler = std::move(handler)](const Notification&) { handler(); });
    };
    s.say = [](const LogMessage& message) { Log::write(message, "Shading"); };
    s.triggers = TriggerSeams::live();
    s.boards = HeldByBoards::Seams::live();
    s.observe = ShadeWatching::liveObserve();
    s.now = [] { return Date::now(); };
    s.allows = TestScope::allows;
    s.whenEnds = ProcessEnd::whenEnds;
    s.displayChanges = [](std::function<void()> changed) {
        auto watching = std::make_shared<DisplayChanges>(std::move(changed));
        return Subscription([watching]() mutable { watching.reset(); });
    };
    return s;
}

Shader::Shader(Seams seams) : seams_(std::move(seams)), said_(seams_.announce, seams_.say) { makeUpkeep(); }

Shader::~Shader() {
    self_.drop();
    for (auto& [pid, stop] : appEnds_) stop();
}

void Shader::start() {
    MainThread::assertOn();
    if (timer_) return;
    auto weak = self_.weak();
    timer_ = std::make_unique<AwakeTimer>(1.0, [weak] {
        if (auto* s = weak.lock()) s->tick();
    });
    const std::string& ask = TestHook::isTestBuild() ? ShadingNotice::testAsk() : ShadingNotice::ask();
    shadedAsks_ = seams_.hear(ask, [weak] {
        if (auto* s = weak.lock()) s->askedForStrips();
    });
    startUpkeep();
    tick();
}

void Shader::askedForStrips() {
    // Every program on the bus may ask, and every answer goes to every program: asks that come
    // faster are answered together, by one list at the end of the interval.
    if (answeredAskLately_) {
        askWaiting_ = true;
        return;
    }
    said_.say(stripsToSay(), true);
    answeredAskLately_ = true;
    seams_.after(answerAsksAtMostEvery, [weak = self_.weak()] {
        auto* s = weak.lock();
        if (!s) return;
        s->answeredAskLately_ = false;
        if (std::exchange(s->askWaiting_, false)) s->askedForStrips();
    });
}

void Shader::tick() {
    MainThread::assertOn();
    const bool granted = seams_.hasAccess();
    if (onAccessChecked) onAccessChecked(granted);
    if (!granted) return;
    ++tickCount_;
    said_.update(stripsToSay());
    tickUpkeep();
}

std::shared_ptr<Shader::Entry> Shader::find(std::uint64_t id) const {
    for (const auto& e : entries_)
        if (e->id == id) return e;
    return nullptr;
}

StripPanel* Shader::strip(std::uint32_t numbered) const {
    for (const auto& e : entries_)
        if (e->strip->number() == numbered) return e->strip.get();
    return nullptr;
}

std::vector<StripsSaid::Strip> Shader::stripsToSay() const {
    std::vector<StripsSaid::Strip> strips;
    strips.reserve(entries_.size());
    for (const auto& e : entries_)
        strips.push_back(StripsSaid::Strip{e->strip->number().value_or(0), e->strip->buttonFrames(), e->strip->frame(),
                                           e->windowID, e->appName});
    return strips;
}

ParkedRecord Shader::recordOf(const Entry& e) const {
    // The window goes back to where its strip stands now, which the user may have moved.
    const Rect strip = e.strip->frame();
    ParkedRecord r;
    r.pid = e.pid;
    r.windowID = e.windowID;
    r.appLaunchTime = e.appLaunchTime;
    r.parkedX = e.parkedPosition.x;
    r.parkedY = e.parkedPosition.y;
    r.width = e.size.width;
    r.height = e.size.height;
    r.restoreX = strip.minX();
    r.restoreY = strip.minY();
    r.bundleID = e.bundleID;
    r.inDock = e.inDock;
    return r;
}

void Shader::saveRecord() {
    MainThread::assertOn();
    // Windows a previous run left parked, and lost ones, stay recorded until they are back: while
    // their record is on its way in, the save waits for it.
    orphaned_->readIfNeeded();
    if (orphaned_->isReadingRecord()) {
        if (saveAfterRead_) return;
        saveAfterRead_ = true;
        auto weak = self_.weak();
        orphaned_->afterRead([weak] {
            auto* s = weak.lock();
            if (!s) return;
            s->saveAfterRead_ = false;
            s->saveRecord();
        });
        return;
    }
    std::vector<ParkedRecord> records;
    records.reserve(entries_.size());
    for (const auto& e : entries_) records.push_back(recordOf(*e));
    records.insert(records.end(), orphaned_->waiting.begin(), orphaned_->waiting.end());
    if (ParkedFile::inUse(seams_.record->save(records)) && onParkedChanged) onParkedChanged();
}

void Shader::remove(const std::shared_ptr<Entry>& entry) {
    watch_->stopWatching(entry);
    std::erase(entries_, entry);
    if (pressedStrip.lock() == entry) {
        pressedStrip.reset();
        updateMinimizeKey();
    }
    said_.update(stripsToSay());
    entry->strip->orderOut();
}

void Shader::drop(const std::shared_ptr<Entry>& entry) {
    MainThread::assertOn();
    remove(entry);
}

}  // namespace ulv
