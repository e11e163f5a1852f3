// The record of rolled-up windows on disk, "parked.json" in the app's own folder: written after every
// change, so that windows left rolled up by a crash can be brought back at the next start; read once
// at start; set aside, never lost, when it cannot be read. One running copy of the app keeps it: the
// one that holds the lock on its folder.
#pragma once

#include "ShadingCore/Record/ParkedFile.h"
#include "ShadingCore/Record/ParkedRecord.h"
#include "ShadingKit/Record/RecordDisk.h"

#include "CommonCore/Log/LogMessage.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

// Where the record lives.
class RecordFile {
public:
    virtual ~RecordFile() = default;
    virtual std::string folder() const = 0;
};

// The app's own folder of data, named by its code name.
class LiveRecordFile : public RecordFile {
public:
    LiveRecordFile();
    std::string folder() const override { return folder_; }

private:
    std::string folder_;
};

// Main thread only, but for `take`, which reads the previous run's record where it cannot hold up
// the main thread.
class ShadedRecord {
public:
    using Say = std::function<void(const LogMessage&)>;

    ShadedRecord(std::shared_ptr<const RecordFile> file, Say say, RecordDisk disk = RecordDisk::live());
    // The live record: the app's folder, the log under the part "Shading", the real disk.
    static std::unique_ptr<ShadedRecord> live();

    // Set by the reader's caller once the previous run's record was read (or found missing); until
    // then nothing is written, so that those windows are never lost.
    bool isRead = false;
    // A failed save was said, and no save has worked since.
    bool saveFailed = false;
    // A failed clearing was said, and nothing has been written or removed since.
    bool clearFailed = false;
    // It was said that the previous run's record cannot be read yet; the reader's caller clears it
    // once it can.
    bool toldUnread = false;
    // Another running copy holds the record (or it could not be claimed): this one neither reads nor
    // writes it, for the rest of its life.
    bool unclaimed = false;

    // Writes the whole list, or removes the file when the list is empty. The answer callers go by
    // is `ParkedFile::inUse` of the outcome.
    ParkedFile::SaveOutcome save(const std::vector<ParkedRecord>& records);

    // The previous run's windows; none when the file is there but could neither be read nor set
    // aside (the caller tries again later), or when the record is another copy's.
    std::optional<std::vector<ParkedRecord>> read() { return took(take()); }

    // Reading in two steps: `take` does the file work on any thread (one take at a time), and
    // `took` gives its outcome on the main thread, saying what there is to say.
    struct Taken {
        std::optional<std::vector<ParkedRecord>> records;  // none: nothing read this time
        std::vector<LogMessage> said;                      // in order
        bool unopened = false;   // it could neither be read nor set aside: tried again later
        bool unclaimed = false;  // the record is another copy's, or could not be claimed
    };
    Taken take();
    std::optional<std::vector<ParkedRecord>> took(Taken taken);

    // Moves "parked.json" aside under a name no earlier set-aside file has; that name, or none.
    std::optional<std::string> moveAside();

    std::string folder() const { return file_->folder(); }
    std::string path() const;
    const Say& say() const { return say_; }

private:
    // Writes a copy of the bytes aside; the name it took, or the reason it could not.
    struct Aside {
        std::optional<std::string> name;
        std::optional<std::string> problem;
    };
    Aside copyAside(std::string_view bytes);
    void saidWorked();
    // Takes the folder's lock the first time; why the record is not this copy's, when it is not.
    std::optional<LogMessage> claim();

    std::shared_ptr<const RecordFile> file_;
    Say say_;
    RecordDisk disk_;
    std::mutex claiming_;
    std::shared_ptr<const Files::ExclusiveLock> lock_;  // kept for the life of the record
    std::optional<LogMessage> unclaimedBecause_;
};

}  // namespace ulv
