// Windows separated from their strips for good, waited for until they can be brought back into view:
// those a previous run left parked (from its record), and those whose app quit while they were rolled
// up. The previous run's record is read, and each look for them runs, on the engine's read queue (a
// look over a snapshot, for a bounded time); everything else on the main thread.
#pragma once

#include "ShadingCore/Record/ParkedRecord.h"
#include "ShadingCore/Record/Recovery.h"

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Log/LogMessage.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class ShadeDesk;
class ShadeWindow;
class ShadedRecord;

class Orphans {
public:
    using Work = std::function<void()>;

    struct Seams {
        std::shared_ptr<ShadedRecord> onDisk;
        std::shared_ptr<const ShadeDesk> desk;
        std::function<std::vector<Rect>()> displays;
        std::function<void(Work)> read;        // on the engine's read queue, in order
        std::function<void(Work)> backOnMain;
        // What a look asks of the system besides the desk: the on-screen windows front to back (on
        // the read queue), which programs may be acted on, this program's pid and the clock (seconds
        // since 1970).
        std::function<std::vector<ListedWindow>()> listed;
        std::function<bool(std::int32_t pid)> allows;
        std::int32_t ownPID = 0;
        std::function<double()> now;
        // The monotonic clock a look's time is measured by, in seconds.
        std::function<double()> uptime = [] { return Uptime::now().seconds; };

        // The live ones beside the engine's own record, desk, displays and queues.
        static Seams live(std::shared_ptr<ShadedRecord> onDisk, std::shared_ptr<const ShadeDesk> desk,
                          std::function<std::vector<Rect>()> displays, std::function<void(Work)> read,
                          std::function<void(Work)> backOnMain);
    };

    // A rolled-up window that closed while its app still ran: it waits only if the app quits soon.
    struct Closed {
        ParkedRecord record;
        std::string appName;
        double closedAt = 0;
    };

    // A look gives the read queue back after this long (seconds), between two records: the records
    // it did not reach wait unchanged, and the next look begins with them.
    static constexpr double lookBudget = 0.25;

    // What one look found.
    struct Swept {
        std::vector<ParkedRecord> stillWaiting;  // the snapshot's order, those not reached unchanged
        int broughtBack = 0;
        int givenUp = 0;
        bool lostSinceSet = false;
        bool reachedAll = true;
        std::size_t nextFrom = 0;  // where in `stillWaiting` the next look begins
    };

    // The windows of some apps offered to the rules, index for index.
    struct Candidates {
        std::vector<std::shared_ptr<ShadeWindow>> windows;
        std::vector<Recovery::Candidate> candidates;
    };

    explicit Orphans(Seams seams);
    Orphans(const Orphans&) = delete;
    Orphans& operator=(const Orphans&) = delete;

    std::vector<ParkedRecord> waiting;
    std::vector<Closed> closedLately;
    bool looking = false;
    bool swept = false;

    // Takes in the previous run's record once it can be read: starts reading it on the read queue,
    // or takes in what was read, when that is done.
    void readIfNeeded();
    // The previous run's record is being read; nothing of it is in `waiting` yet.
    bool isReadingRecord() const { return reading_ != nullptr; }
    // Runs `work` on the main thread once the record being read is in (or could not be read).
    void afterRead(Work work);
    // A rolled-up window is gone; `record` is its entry's, made before the entry is dropped.
    void windowClosed(const ParkedRecord& record, const std::string& appName, std::optional<double> launchTime,
                      bool unshading);
    // An app quit; true when windows began to be waited for (the caller saves the record).
    bool appQuit(std::int32_t pid);
    // Looks for the waited-for windows on the read queue, leaving alone those the engine holds now;
    // `then` runs on the main thread after a look that changed anything.
    void look(std::vector<std::shared_ptr<ShadeWindow>> known, std::function<void()> then);
    void waitForApp(const ParkedRecord& record, const std::string& appName, double since);

    // The steps of a look, on the read queue, with what they need given.
    // Begins at `from` and goes round the snapshot until every record was looked at or the time is up.
    static Swept sweep(const Seams& seams, const std::vector<ParkedRecord>& snapshot, bool first, std::size_t from,
                       const std::vector<std::shared_ptr<ShadeWindow>>& known, const std::vector<Rect>& displays);
    static Candidates candidates(const Seams& seams, const std::vector<std::int32_t>& pids,
                                 const std::vector<std::shared_ptr<ShadeWindow>>& taken,
                                 const std::vector<std::shared_ptr<ShadeWindow>>& known);

private:
    struct RecordReading;
    void tookRecord(const std::shared_ptr<RecordReading>& reading);
    void finishLook(const Swept& result, std::size_t snapshotSize, const std::function<void()>& then);
    void say(const LogMessage& message) const;

    Seams seams_;
    std::shared_ptr<RecordReading> reading_;
    std::vector<Work> afterRead_;
    bool runningAfterRead_ = false;
    std::size_t lookFrom_ = 0;
    WeakSelf<Orphans> self_{this};
};

}  // namespace ulv
