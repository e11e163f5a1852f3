// Waiting for windows left behind, and each look for them: the windows of the same run of their app
// matched by number, those of a later run found where they were parked, brought back where their
// strips stood; and the limits after which waiting ends.
#include "ShadingKit/Orphans/Orphans.h"

#include "ShadingKit/Access/ShadeDesk.h"
#include "ShadingKit/Access/ShadeWindow.h"
#include "ShadingKit/Record/ShadedRecord.h"

#include "ShadingCore/Watch/ShadedWindows.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/WindowList.h"
#include "Platform/MainLoop/MainThread.h"
#include "WindowSharedKit/Scope/TestScope.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace ulv {

namespace {

double secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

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
        .listed = [] { return WindowList::onScreen(false); },
        .allows = TestScope::allows,
        .ownPID = static_cast<std::int32_t>(::getpid()),
        .now = secondsSince1970,
    };
}

Orphans::Orphans(Seams seams) : seams_(std::move(seams)) {}

void Orphans::say(const LogMessage& message) const {
    if (seams_.onDisk->say()) seams_.onDisk->say()(message);
}

void Orphans::readIfNeeded() {
    MainThread::assertOn();
    ShadedRecord& onDisk = *seams_.onDisk;
    if (onDisk.isRead) return;
    auto read = onDisk.read();
    if (!read) return;
    onDisk.isRead = true;
    if (onDisk.toldUnread) {
        onDisk.toldUnread = false;
        say("the previous run's record of shaded windows could be read now");
    }
    waiting.insert(waiting.end(), read->begin(), read->end());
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
    if (waiting.empty() || looking) return;
    const bool first = !swept;
    looking = true;
    swept = true;
    const std::vector<Rect> displays = seams_.displays();
    std::vector<ParkedRecord> snapshot = waiting;
    seams_.read([seams = seams_, snapshot = std::move(snapshot), first, known = std::move(known), displays,
                 self = self_.weak(), then = std::move(then)]() mutable {
        Swept result = sweep(seams, snapshot, first, known, displays);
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
                              const std::vector<std::shared_ptr<ShadeWindow>>& known, const std::vector<Rect>& displays) {
    const ShadeDesk& desk = *seams.desk;
    const std::vector<ListedWindow> listed = first ? seams.listed() : std::vector<ListedWindow>{};
    const double now = seams.now();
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
        if (!isHidden(frame) && !(record.inDock && window->isMinimized())) return true;
        const Rect main = displays.empty() ? Rect() : displays.front();
        const Point target = ShadedWindows::visibleTarget(record.restoreAt(), *size, main, isHidden);
        return window->bringBack(target, *size, displays);
    };

    for (const ParkedRecord& snapshotRecord : snapshot) {
        ParkedRecord record = snapshotRecord;
        if (desk.isRunning(record.pid, record.appLaunchTime)) {
            auto found = candidates(seams, {record.pid}, taken, known);
            const auto match = Recovery::match(record.windowID, record.size(), record.parkedAt(), found.candidates, displays);
            if (match) {
                if (bringBack(record, found.windows[*match])) ++result.broughtBack;
                else result.stillWaiting.push_back(record);
                continue;
            }
            const bool exists = !record.windowID || desk.windowServerHas(*record.windowID);
            if (Recovery::givesUpWhileItsAppRuns(record.windowID, exists)) ++result.givenUp;
            else result.stillWaiting.push_back(record);
            continue;
        }

        if (!record.lostSince) {
            record.lostSince = now;
            result.lostSinceSet = true;
        }
        std::vector<std::int32_t> pids;
        std::optional<double> latestLaunch;
        if (record.bundleID) {
            for (const ShadeDesk::Launch& launch : desk.launches(*record.bundleID)) {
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
            if (bringBack(record, found.windows[*match])) ++result.broughtBack;
            else result.stillWaiting.push_back(record);
            continue;
        }
        if (!record.bundleID || Recovery::givesUp(latestLaunch, *record.lostSince, now)) ++result.givenUp;
        else result.stillWaiting.push_back(record);
    }
    return result;
}

void Orphans::finishLook(const Swept& result, std::size_t snapshotSize, const std::function<void()>& then) {
    MainThread::assertOn();
    looking = false;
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
