// Waiting for windows left behind, and each look for them: the windows of the same run of their app
// matched by number, those of a later run found where they were parked, brought back where their
// strips stood; and the limits after which waiting ends. The previous run's record is read on the read
// queue, so that no file, however it was made, can hold up the main thread.
#include "ShadingKit/Orphans/Orphans.h"

#include "ShadingKit/Access/ShadeDesk.h"
#include "ShadingKit/Access/ShadeWindow.h"
#include "ShadingKit/Record/ShadedRecord.h"

#include "ShadingCore/Watch/ShadedWindows.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "WindowSharedKit/Finder/WindowFinder.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/PropertyList/Date.h"
#include "WindowSharedKit/Scope/TestScope.h"

#include <algorithm>
#include <mutex>
#include <unistd.h>

namespace ulv {

namespace {

double secondsSince1970() { return Date::now().unixSeconds(); }

bool isAmong(const ShadeWindow& window, const std::vector<std::shared_ptr<ShadeWindow>>& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w && window.isSame(*w); });
}

}  // namespace

Orphans::Seams Orphans::Seams::live(std::shared_ptr<ShadedRecord> onDisk, std::shared_ptr<const ShadeDesk> desk,
                                    std::function<std::vector<Rect>()> displays, std::function<void(Work)> read,
                                    std::function<void(Work)> backOnMain) {
    return Seams{
        .onDisk = std::move(onDisk),
        .desk = std::move(desk),
        .displays = std::move(displays),
        .read = std::move(read),
        .backOnMain = std::move(backOnMain),
        // As the window finder lists them: no fully transparent window stands for a parked one.
        .listed = [] { return WindowFinder::listed(); },
        .allows = TestScope::allows,
        .ownPID = static_cast<std::int32_t>(::getpid()),
        .now = secondsSince1970,
    };
}

Orphans::Orphans(Seams seams) : seams_(std::move(seams)) {}

void Orphans::say(const LogMessage& message) const {
    if (seams_.onDisk->say()) seams_.onDisk->say()(message);
}

// What the read queue took of the record, until the main thread takes it in.
struct Orphans::RecordReading {
    std::mutex lock;
    std::optional<ShadedRecord::Taken> taken;
};

void Orphans::readIfNeeded() {
    MainThread::assertOn();
    ShadedRecord& onDisk = *seams_.onDisk;
    if (onDisk.isRead || onDisk.unclaimed || runningAfterRead_) return;
    if (reading_) {
        // Taken in now if the queue is done with it, as when the main thread waited for the queue at quit.
        tookRecord(reading_);
        return;
    }
    // A look works on a snapshot of `waiting`: the record joins between looks.
    if (looking) return;
    auto reading = std::make_shared<RecordReading>();
    reading_ = reading;
    seams_.read([onDisk = seams_.onDisk, reading, backOnMain = seams_.backOnMain, self = self_.weak()] {
        ShadedRecord::Taken taken = onDisk->take();
        {
            std::lock_guard guard(reading->lock);
            reading->taken = std::move(taken);
        }
        backOnMain([self, reading] {
            if (auto* orphans = self.lock()) orphans->tookRecord(reading);
        });
    });
}

void Orphans::tookRecord(const std::shared_ptr<RecordReading>& reading) {
    MainThread::assertOn();
    if (reading_ != reading) return;
    std::optional<ShadedRecord::Taken> taken;
    {
        std::lock_guard guard(reading->lock);
        taken.swap(reading->taken);
    }
    if (!taken) return;
    reading_.reset();

    ShadedRecord& onDisk = *seams_.onDisk;
    if (auto read = onDisk.took(std::move(*taken))) {
        onDisk.isRead = true;
        if (onDisk.toldUnread) {
            onDisk.toldUnread = false;
            say("the previous run's record of shaded windows could be read now");
        }
        // The previous run's windows come before those lost while it was read.
        waiting.insert(waiting.begin(), read->begin(), read->end());
    }
    // What waited for the record does not start another reading: a record that cannot be read is
    // tried again at the next occasion, not in a loop.
    std::vector<Work> after;
    after.swap(afterRead_);
    runningAfterRead_ = true;
    for (Work& work : after) work();
    runningAfterRead_ = false;
}

void Orphans::afterRead(Work work) {
    MainThread::assertOn();
    afterRead_.push_back(std::move(work));
}

void Orphans::windowClosed(const ParkedRecord& record, const std::string& appName, std::optional<double> launchTime,
                           bool unshading) {
    MainThread::assertOn();
    // Only a record that knows its program can be matched to the program's return.
    if (!record.bundleID) return;
    const double now = seams_.now();
    if (!seams_.desk->isRunning(record.pid, launchTime)) {
        waitForApp(record, appName, now);
        return;
    }
    // The user asked for it back, and it closed.
    if (unshading) return;
    std::erase_if(closedLately, [&](const Closed& c) { return !Recovery::closedAsItsAppQuit(c.closedAt, now); });
    closedLately.push_back(Closed{record, appName, now});
}

void Orphans::waitForApp(const ParkedRecord& record, const std::string& appName, double since) {
    MainThread::assertOn();
    // The previous run's windows come first.
    readIfNeeded();
    ParkedRecord lost = record;
    lost.lostSince = since;
    waiting.push_back(std::move(lost));
    say(LogMessage(appName, " quit with a window shaded: it is brought back if the app reopens it in its corner"));
}

bool Orphans::appQuit(std::int32_t pid) {
    MainThread::assertOn();
    const double now = seams_.now();
    std::vector<Closed> quitting;
    std::vector<Closed> kept;
    for (Closed& closed : closedLately) {
        const bool recent = Recovery::closedAsItsAppQuit(closed.closedAt, now);
        if (closed.record.pid == pid && recent) quitting.push_back(std::move(closed));
        else if (closed.record.pid != pid && recent) kept.push_back(std::move(closed));
    }
    closedLately = std::move(kept);
    for (const Closed& closed : quitting) waitForApp(closed.record, closed.appName, now);
    return !quitting.empty();
}

void Orphans::look(std::vector<std::shared_ptr<ShadeWindow>> known, std::function<void()> then) {
    MainThread::assertOn();
    if (reading_) {
        // The previous run's windows join first; the look follows as soon as they have.
        afterRead([self = self_.weak(), known = std::move(known), then = std::move(then)]() mutable {
            if (auto* orphans = self.lock()) orphans->look(std::move(known), std::move(then));
        });
        return;
    }
    if (waiting.empty() || looking) return;
    const bool first = !swept;
    looking = true;
    const std::vector<Rect> displays = seams_.displays();
    std::vector<ParkedRecord> snapshot = waiting;
    seams_.read([seams = seams_, snapshot = std::move(snapshot), first, from = lookFrom_, known = std::move(known),
                 displays, self = self_.weak(), then = std::move(then)]() mutable {
        Swept result = sweep(seams, snapshot, first, from, known, displays);
        seams.backOnMain([self, result = std::move(result), size = snapshot.size(), then = std::move(then)] {
            if (auto* orphans = self.lock()) orphans->finishLook(result, size, then);
        });
    });
}

Orphans::Candidates Orphans::candidates(const Seams& seams, const std::vector<std::int32_t>& pids,
                                        const std::vector<std::shared_ptr<ShadeWindow>>& taken,
                                        const std::vector<std::shared_ptr<ShadeWindow>>& known) {
    Candidates found;
    for (std::int32_t pid : pids) {
        // This program's own windows are never a record's, whatever a record says.
        if (pid == seams.ownPID) continue;
        for (auto& window : seams.desk->windows(pid)) {
            if (isAmong(*window, taken) || isAmong(*window, known)) continue;
            const auto position = window->position();
            const auto size = window->size();
            std::optional<Rect> frame;
            if (position && size) frame = Rect(*position, *size);
            found.candidates.push_back(Recovery::Candidate{window->number(), frame});
            found.windows.push_back(std::move(window));
        }
    }
    return found;
}

Orphans::Swept Orphans::sweep(const Seams& seams, const std::vector<ParkedRecord>& snapshot, bool first,
                              std::size_t from, const std::vector<std::shared_ptr<ShadeWindow>>& known,
                              const std::vector<Rect>& displays) {
    const ShadeDesk& desk = *seams.desk;
    // One look at what runs serves every record of the sweep.
    const std::unique_ptr<ShadeDesk::Running> running = desk.runningNow();
    const std::vector<ListedWindow> listed = first ? seams.listed() : std::vector<ListedWindow>{};
    const double now = seams.now();
    const double began = seams.uptime();
    const auto isHidden = [&](const Rect& frame) { return OffScreen::isOutOfSight(frame, displays); };
    std::vector<std::shared_ptr<ShadeWindow>> taken;
    Swept result;

    // The found window goes back where its strip stood; true when it is in view now.
    auto bringBack = [&](const ParkedRecord& record, const std::shared_ptr<ShadeWindow>& window) {
        const auto position = window->position();
        const auto size = window->size();
        if (!position || !size) return false;
        taken.push_back(window);
        const Rect frame(*position, *size);
        // A minimized window is out of view wherever its frame is, whatever the record says: where the
        // window manager keeps part of every window on screen, a window to park is minimized instead,
        // and a run that ended before it wrote that down left the record of a parked window.
        if (!isHidden(frame) && !window->isMinimized()) return true;
        const Rect main = displays.empty() ? Rect() : displays.front();
        const Point target = ShadedWindows::visibleTarget(record.restoreAt(), *size, main, isHidden);
        return window->bringBack(target, *size, displays);
    };

    // The record as it waits on, or none when its window was brought back or given up.
    auto lookFor = [&](ParkedRecord record) -> std::optional<ParkedRecord> {
        // Every record written here carries its app's launch time; without one, no window can be told
        // to be the record's, and none is taken for it.
        if (!record.appLaunchTime) {
            ++result.givenUp;
            return std::nullopt;
        }
        if (running->isRunning(record.pid, record.appLaunchTime)) {
            auto found = candidates(seams, {record.pid}, taken, known);
            const auto match = Recovery::match(record.windowID, record.size(), record.parkedAt(), found.candidates, displays);
            if (match) {
                if (!bringBack(record, found.windows[*match])) return record;
                ++result.broughtBack;
                return std::nullopt;
            }
            const bool exists = !record.windowID || desk.windowServerHas(*record.windowID);
            if (!Recovery::givesUpWhileItsAppRuns(record.windowID, exists)) return record;
            ++result.givenUp;
            return std::nullopt;
        }

        // A loss dated later than now (a clock set back, or a record not written here) counts from
        // now, so that waiting for it ends.
        if (!record.lostSince || *record.lostSince > now) {
            record.lostSince = now;
            result.lostSinceSet = true;
        }
        std::vector<std::int32_t> pids;
        std::optional<double> latestLaunch;
        if (record.bundleID) {
            for (const ShadeDesk::Launch& launch : running->launches(*record.bundleID)) {
                pids.push_back(launch.pid);
                if (launch.launchTime && (!latestLaunch || *launch.launchTime > *latestLaunch))
                    latestLaunch = launch.launchTime;
            }
        }
        if (first)
            for (const ListedWindow& w : listed)
                if (w.layer == 0 && Recovery::isSameFrame(w.bounds, record.parkedAt(), record.size())) pids.push_back(w.pid);
        std::vector<std::int32_t> searched;
        for (std::int32_t pid : pids)
            if (pid != seams.ownPID && seams.allows(pid) && std::find(searched.begin(), searched.end(), pid) == searched.end())
                searched.push_back(pid);
        auto found = candidates(seams, searched, taken, known);
        const auto match = Recovery::matchParked(record.size(), record.parkedAt(), found.candidates, displays);
        if (match) {
            if (!bringBack(record, found.windows[*match])) return record;
            ++result.broughtBack;
            return std::nullopt;
        }
        if (record.bundleID && !Recovery::givesUp(latestLaunch, *record.lostSince, now)) return record;
        ++result.givenUp;
        return std::nullopt;
    };

    // Round the snapshot from `from`, at least one record, until the time is up.
    const std::size_t count = snapshot.size();
    std::vector<std::optional<ParkedRecord>> after(snapshot.begin(), snapshot.end());
    std::size_t reached = 0;
    for (; reached < count; ++reached) {
        if (reached > 0 && seams.uptime() - began > lookBudget) break;
        const std::size_t at = (from + reached) % count;
        after[at] = lookFor(snapshot[at]);
    }
    result.reachedAll = reached == count;
    const std::size_t resumeAt = result.reachedAll ? count : (from + reached) % count;
    for (std::size_t at = 0; at < count; ++at) {
        if (at == resumeAt) result.nextFrom = result.stillWaiting.size();
        if (after[at]) result.stillWaiting.push_back(std::move(*after[at]));
    }
    return result;
}

void Orphans::finishLook(const Swept& result, std::size_t snapshotSize, const std::function<void()>& then) {
    MainThread::assertOn();
    looking = false;
    // Only a look that reached every record has searched the window list for each of them.
    if (result.reachedAll) swept = true;
    lookFrom_ = result.nextFrom;
    if (result.stillWaiting.size() == snapshotSize && !result.lostSinceSet) return;
    const std::size_t replaced = std::min(snapshotSize, waiting.size());
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(replaced));
    waiting.insert(waiting.begin(), result.stillWaiting.begin(), result.stillWaiting.end());
    if (then) then();
    if (result.stillWaiting.size() != snapshotSize)
        say(LogMessage("previous run's hidden windows: ", result.broughtBack, " brought back, ", result.givenUp,
                       " given up (app quit, or did not reopen it), ", result.stillWaiting.size(), " still waiting"));
}

}  // namespace ulv
