// Saving, reading and setting aside the record of rolled-up windows, with one sentence in the log
// for each situation rather than for each attempt.
#include "ShadingKit/Record/ShadedRecord.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Files/Files.h"
#include "Platform/Places/Places.h"

#include <cerrno>
#include <span>

namespace ulv {

namespace {

// More set-aside records within one second than this would be a loop gone wrong, not a user.
constexpr int mostNamesTried = 100;

std::span<const std::uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string fennicName() { return std::string(Suite::name(Suite::App::fennic)); }

}  // namespace

LiveRecordFile::LiveRecordFile() : folder_(Places::applicationSupport(AppInfo::codeName()).value_or(std::string())) {}

ShadedRecord::ShadedRecord(std::shared_ptr<const RecordFile> file, Say say, RecordDisk disk)
    : file_(std::move(file)), say_(std::move(say)), disk_(std::move(disk)) {}

std::unique_ptr<ShadedRecord> ShadedRecord::live() {
    return std::make_unique<ShadedRecord>(std::make_shared<LiveRecordFile>(),
                                          [](const LogMessage& message) { Log::write(message, "Shading"); });
}

std::string ShadedRecord::path() const { return folder() + "/" + std::string(ParkedFile::name); }

void ShadedRecord::saidWorked() {
    if (!saveFailed) return;
    saveFailed = false;
    say_("the record of shaded windows could be saved again");
}

ParkedFile::SaveOutcome ShadedRecord::save(const std::vector<ParkedRecord>& records) {
    using ParkedFile::SaveOutcome;
    if (!isRead) {
        // The file still holds the previous run's windows.
        if (!toldUnread) {
            toldUnread = true;
            say_("the record of shaded windows is not saved until the previous run's record can be read");
        }
        return SaveOutcome::heldBack;
    }

    if (records.empty()) {
        const std::string file = path();
        if (!disk_.exists(file)) {
            saidWorked();
            return SaveOutcome::saved;
        }
        if (auto problem = disk_.remove(file)) {
            // Said once per run of failures, as a failed write is: a save follows every change.
            if (!saveFailed) {
                saveFailed = true;
                say_(LogMessage("the record of shaded windows could not be cleared (", privately(*problem),
                                "); the next start looks for them, and finds them in view"));
            }
            return SaveOutcome::failed;
        }
        saidWorked();
        return SaveOutcome::saved;
    }

    std::optional<std::string> problem;
    const ParkedFile::Encoded encoded = ParkedFile::encode(records);
    if (encoded.error) problem = encoded.error;
    if (!problem) problem = disk_.makeFolders(folder());
    if (!problem) problem = disk_.replace(path(), encoded.bytes);
    if (problem) {
        if (!saveFailed) {
            saveFailed = true;
            say_(LogMessage("the record of shaded windows could not be saved (", privately(*problem), "): if ",
                            fennicName(), " stops before it can be, the windows shaded since cannot be brought back"));
        }
        return SaveOutcome::failed;
    }
    saidWorked();
    return SaveOutcome::saved;
}

std::optional<std::string> ShadedRecord::moveAside() {
    const Date now = disk_.now();
    for (int n = 1; n <= mostNamesTried; ++n) {
        const std::string name = ParkedFile::unreadableName(now, n);
        const auto problem = disk_.moveWithoutReplacing(path(), folder() + "/" + name);
        if (!problem) return name;
        if (*problem != Files::reason(EEXIST)) return std::nullopt;
    }
    return std::nullopt;
}

ShadedRecord::Aside ShadedRecord::copyAside(std::string_view bytes) {
    if (auto problem = disk_.makeFolders(folder())) return {std::nullopt, problem};
    const Date now = disk_.now();
    std::optional<std::string> problem;
    for (int n = 1; n <= mostNamesTried; ++n) {
        const std::string name = ParkedFile::unreadableName(now, n);
        problem = disk_.writeNew(folder() + "/" + name, bytes);
        if (!problem) return {name, std::nullopt};
        if (*problem != Files::reason(EEXIST)) break;
    }
    return {std::nullopt, problem};
}

std::optional<std::vector<ParkedRecord>> ShadedRecord::read() {
    const std::string file = path();
    if (!disk_.exists(file)) return std::vector<ParkedRecord>{};

    const std::optional<std::string> bytes = disk_.read(file);
    if (!bytes) {
        if (auto name = moveAside()) {
            say_(LogMessage("the record of windows left hidden by a previous run could not be opened: it was kept aside as ",
                            *name));
            return std::vector<ParkedRecord>{};
        }
        if (!toldUnread) {
            say_("the record of windows left hidden by a previous run could not be opened, nor kept aside; it is tried again");
        }
        toldUnread = true;
        return std::nullopt;
    }

    ParkedFile::Decoded decoded = ParkedFile::decode(asBytes(*bytes));
    if (decoded.keepsAside()) {
        // "parked.json" itself stays: the next save replaces it, now that the record is usable.
        const Aside aside = copyAside(*bytes);
        if (!aside.name) {
            say_(LogMessage("the record of windows left hidden by a previous run could not all be read, nor kept aside (",
                            privately(aside.problem.value_or(std::string())), ")"));
        } else if (!decoded.records.empty()) {
            say_(LogMessage(decoded.unreadable,
                            " of the windows left hidden by a previous run could not be read: the record was kept aside as ",
                            *aside.name));
        } else {
            say_(LogMessage("the record of windows left hidden by a previous run could not be read at all: it was kept aside as ",
                            *aside.name));
        }
    }
    if (!decoded.records.empty())
        say_(LogMessage("found ", decoded.records.size(), " window(s) left hidden by a previous run"));
    return std::move(decoded.records);
}

}  // namespace ulv
