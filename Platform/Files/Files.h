// Reading a whole file, and replacing one in a single step so readers see the old or the new text;
// the file-system steps of a record that must survive a crash, each with the system's reason when
// it fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ulv::Files {

// The file's whole content; none when it cannot be opened or read, or holds more than `limit` bytes
// (of which no more than one buffer beyond the limit is read).
std::optional<std::string> readWhole(const std::string& path,
                                     std::size_t limit = std::numeric_limits<std::size_t>::max());

// Writes `content` to a temporary file beside `path` (mode 0600), flushes it to the disk and
// renames it over `path`. False, with `path` untouched, when any step fails.
bool replaceWhole(const std::string& path, std::string_view content);

// As `replaceWhole`, and the folder is flushed after the rename too, so that the new name itself
// survives a power cut. None when it worked, else the system's reason; `path` is then untouched.
std::optional<std::string> replaceDurably(const std::string& path, std::string_view content);

// Writes a new file durably: never replaces what stands at `path` ("File exists" when it is taken).
// None when it worked, else the system's reason; nothing is left behind then.
std::optional<std::string> writeNew(const std::string& path, std::string_view content);

// Whether anything (a file, a folder, a link) stands at `path`.
bool exists(const std::string& path);

// Makes the folder and any missing parents (mode 0700 for those it makes). None when the folder is
// there afterwards, else the system's reason.
std::optional<std::string> makeFolders(const std::string& path);

// Removes a file. None when it is gone (or never was), else the system's reason.
std::optional<std::string> remove(const std::string& path);

// Removes a folder and everything in it without following any link: a link inside is removed as a
// link, and a link, file or anything else standing at `path` itself is left alone ("Not a directory").
// None when nothing stands at `path` afterwards, else the system's reason.
std::optional<std::string> removeFolder(const std::string& path);

// Renames `from` to `to` within one file system, never replacing what stands at `to`. None when it
// worked; else the system's reason ("File exists" when `to` is taken).
std::optional<std::string> moveWithoutReplacing(const std::string& from, const std::string& to);

// The system's words for an error number.
std::string reason(int errorNumber);

// What a bounded read of a file that must be a plain one found.
struct PlainRead {
    enum class Kind {
        read,      // `bytes` holds the whole file
        missing,   // nothing stands at the path
        notPlain,  // a link, a folder, a pipe, a device or a socket stands there: never opened through
        tooLarge,  // more than the limit: nothing of it was read beyond one buffer
        failed,    // it could not be opened or read: `problem` says why
    };
    Kind kind = Kind::failed;
    std::string bytes;
    std::string problem;
    std::uintmax_t size = 0;  // the file's size when it was opened
};

// Reads a plain file of at most `limit` bytes without following a link at the last step of the path
// and without blocking on what only looks like a file.
PlainRead readPlainFile(const std::string& path, std::size_t limit);

// Reads the last `most` bytes of a plain file opened as `readPlainFile` opens it (the whole file when
// it is smaller), however large the file: `bytes` holds the end, `size` the whole size.
PlainRead readPlainFileEnd(const std::string& path, std::size_t most);

// An exclusive advisory lock (flock) on a file or folder, held until the object goes or the process
// ends, whatever way it ends.
class ExclusiveLock {
public:
    enum class Outcome {
        held,           // this object holds it
        heldElsewhere,  // another open of it holds it (another process, or another object here)
        failed,         // the path could not be opened: `problem()` says why
    };

    // Tries once, without waiting.
    explicit ExclusiveLock(const std::string& path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    Outcome outcome() const { return outcome_; }
    bool isHeld() const { return outcome_ == Outcome::held; }
    const std::string& problem() const { return problem_; }

private:
    int descriptor_ = -1;
    Outcome outcome_ = Outcome::failed;
    std::string problem_;
};

}  // namespace ulv::Files
