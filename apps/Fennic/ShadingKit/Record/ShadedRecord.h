// The record of rolled-up windows on disk, "parked.json" in the app's own folder: written after every
// change, so that windows left rolled up by a crash can be brought back at the next start; read once
// at start; set aside, never lost, when it cannot be read.
#pragma once

#include "ShadingCore/Record/ParkedFile.h"
#include "ShadingCore/Record/ParkedRecord.h"
#include "ShadingKit/Record/RecordDisk.h"

#include "CommonCore/Log/LogMessage.h"

#include <functional>
#include <memory>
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

// Main thread only; the file steps are synchronous there.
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
    // It was said that the previous run's record cannot be read yet; the reader's caller clears it
    // once it can.
    bool toldUnread = false;

    // Writes the whole list, or removes the file when the list is empty. The answer callers go by
    // is `ParkedFile::inUse` of the outcome.
    ParkedFile::SaveOutcome save(const std::vector<ParkedRecord>& records);

    // The previous run's windows; none when the file is there but could neither be read nor set
    // aside (the caller tries again later).
    std::optional<std::vector<ParkedRecord>> read();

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

    std::shared_ptr<const RecordFile> file_;
    Say say_;
    RecordDisk disk_;
};

}  // namespace ulv
