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
    // Another copy's record is never written; that was said once when it was found.
    if (unclaimed) return SaveOutcome::heldBack;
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
        // Nothing to remove is nothing done: no save has worked that a failed one could be told of.
        if (!disk_.exists(file)) return SaveOutcome::saved;
        if (auto problem = disk_.remove(file)) {
            // Said once per run of failures, as a failed write is: a save follows every change. It is
            // a run of its own, so that a failed write meanwhile still warns of what it may cost.
            if (!clearFailed) {
                clearFailed = true;
                say_(LogMessage("the record of shaded windows could not be cleared (", privately(*problem),
                                "); the next start looks for them, and finds them in view"));
            }
            return SaveOutcome::failed;
        }
        clearFailed = false;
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
    clearFailed = false;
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

std::optional<LogMessage> ShadedRecord::claim() {
    std::lock_guard guard(claiming_);
    if (lock_ || unclaimedBecause_) return unclaimedBecause_;
    const std::string home = folder();
    const auto tail = ": this copy neither reads nor writes it, and cannot bring back the windows it leaves shaded "
                      "if it stops before rolling them down";
    if (auto problem = disk_.makeFolders(home)) {
        unclaimedBecause_ = LogMessage("the record of shaded windows could not be claimed (", privately(*problem), ")",
                                       tail);
        return unclaimedBecause_;
    }
    lock_ = disk_.lock(home);
    switch (lock_->outcome()) {
    case Files::ExclusiveLock::Outcome::held: return std::nullopt;
    case Files::ExclusiveLock::Outcome::heldElsewhere:
        unclaimedBecause_ = LogMessage("another copy of ", fennicName(),
                                       " keeps the record of shaded windows (in another session, or another flavor)",
                                       tail);
        break;
    case Files::ExclusiveLock::Outcome::failed:
        unclaimedBecause_ = LogMessage("the record of shaded windows could not be claimed (", privately(lock_->problem()),
                                       ")", tail);
        break;
    }
    lock_.reset();
    return unclaimedBecause_;
}

ShadedRecord::Taken ShadedRecord::take() {
    Taken taken;
    if (auto why = claim()) {
        taken.unclaimed = true;
        taken.said.push_back(std::move(*why));
        return taken;
    }
    const std::string file = path();
    if (!disk_.exists(file)) {
        taken.records.emplace();
        return taken;
    }

    Files::PlainRead got = disk_.read(file);
    using Kind = Files::PlainRead::Kind;
    if (got.kind == Kind::missing) {
        taken.records.emplace();
        return taken;
    }
    if (got.kind != Kind::read) {
        // Set aside as it stands, never read: a link is moved, not what it names.
        auto name = moveAside();
        if (!name) {
            taken.unopened = true;
            return taken;
        }
        if (got.kind == Kind::tooLarge)
            taken.said.push_back(LogMessage("the record of windows left hidden by a previous run is larger than any "
                                            "record: it was kept aside, unread, as ", *name));
        else if (got.kind == Kind::notPlain)
            taken.said.push_back(LogMessage("the record of windows left hidden by a previous run is no plain file: it "
                                            "was kept aside, unread, as ", *name));
        else
            taken.said.push_back(LogMessage(
                "the record of windows left hidden by a previous run could not be opened: it was kept aside as ", *name));
        taken.records.emplace();
        return taken;
    }

    ParkedFile::Decoded decoded = ParkedFile::decode(asBytes(got.bytes));
    if (decoded.keepsAside()) {
        const Aside aside = copyAside(got.bytes);
        if (!aside.name) {
            taken.said.push_back(
                LogMessage("the record of windows left hidden by a previous run could not all be read, nor kept aside (",
                           privately(aside.problem.value_or(std::string())), ")"));
        } else {
            if (decoded.records.empty()) {
                taken.said.push_back(LogMessage(
                    "the record of windows left hidden by a previous run could not be read at all: it was kept aside as ",
                    *aside.name));
            } else if (decoded.unreadable > 0) {
                taken.said.push_back(LogMessage(
                    decoded.unreadable,
                    " of the windows left hidden by a previous run could not be read: the record was kept aside as ",
                    *aside.name));
            }
            if (decoded.beyond > 0)
                taken.said.push_back(LogMessage("the record of windows left hidden by a previous run holds ",
                                                decoded.records.size() + static_cast<std::size_t>(decoded.beyond),
                                                " windows, more than any desktop: the first ", decoded.records.size(),
                                                " are looked for, and the record was kept aside as ", *aside.name));
            // What was read replaces the file now that its bytes are safe aside, so that the next start
            // finds a whole record and sets nothing aside again.
            if (decoded.records.empty()) (void)disk_.remove(file);
            else (void)disk_.replace(file, ParkedFile::encode(decoded.records).bytes);
        }
    }
    if (!decoded.records.empty())
        taken.said.push_back(LogMessage("found ", decoded.records.size(), " window(s) left hidden by a previous run"));
    taken.records = std::move(decoded.records);
    return taken;
}

std::optional<std::vector<ParkedRecord>> ShadedRecord::took(Taken taken) {
    if (taken.unclaimed) {
        if (!unclaimed)
            for (const LogMessage& message : taken.said) say_(message);
        unclaimed = true;
        return std::nullopt;
    }
    for (const LogMessage& message : taken.said) say_(message);
    if (taken.unopened) {
        if (!toldUnread)
            say_("the record of windows left hidden by a previous run could not be opened, nor kept aside; it is tried again");
        toldUnread = true;
    }
    return std::move(taken.records);
}

}  // namespace ulv
