// Whole-file reads and single-step replacements, and the durable steps of a crash-safe record.
#include "Platform/Files/Files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ulv::Files {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename is only as durable as the folder entry that names the file.
std::optional<std::string> syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return reason(errno);
    std::optional<std::string> problem;
    if (::fsync(descriptor) != 0) problem = reason(errno);
    ::close(descriptor);
    return problem;
}

// Empties the open folder `descriptor` (taken over and closed) and everything below it. Each entry is
// looked at through its parent's descriptor and opened with O_NOFOLLOW, so that a folder swapped for
// a link while the walk runs is unlinked as a link, never entered.
int emptyFolder(int descriptor) {
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        const int error = errno;
        ::close(descriptor);
        return error;
    }
    int failure = 0;
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(::dirfd(folder), name.c_str(), 0) == 0 || errno == ENOENT) continue;
        if (errno != EISDIR && errno != EPERM) {
            failure = errno;
            continue;
        }
        const int inner = ::openat(::dirfd(folder), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) {
            failure = errno;
            continue;
        }
        if (const int error = emptyFolder(inner)) failure = error;
        else if (::unlinkat(::dirfd(folder), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) failure = errno;
    }
    ::closedir(folder);
    return failure;
}

}  // namespace

std::optional<std::string> removeFolder(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) return std::nullopt;
        // A link at the path itself gives ELOOP: it is no folder of ours to empty.
        return reason(errno == ELOOP ? ENOTDIR : errno);
    }
    if (const int error = emptyFolder(descriptor)) return reason(error);
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return reason(errno);
    return std::nullopt;
}

std::string reason(int errorNumber) { return std::system_category().message(errorNumber); }

std::optional<std::string> readWhole(const std::string& path, std::size_t limit) {
    // Not blocking, so that a pipe put where a file should be cannot hold the reader.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0) break;
        if (static_cast<std::size_t>(got) > limit - content.size()) {
            ::close(descriptor);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return content;
}

namespace {

// Writes and flushes a temporary file beside `path`; the reason when that fails, and then no file is left.
std::optional<std::string> writeTemporary(const std::string& path, std::string_view content, std::string& temporary) {
    temporary = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);  // made with mode 0600
    if (descriptor < 0) return reason(errno);
    std::optional<std::string> problem;
    while (!problem && !content.empty()) {
        ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) problem = reason(errno);
        else if (written == 0) problem = reason(EIO);
        else content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!problem && ::fsync(descriptor) != 0) problem = reason(errno);
    // A failed close can be the first word of a failed write.
    if (::close(descriptor) != 0 && !problem) problem = reason(errno);
    if (problem) ::unlink(temporary.c_str());
    return problem;
}

// Everything but the folder's flush; the reason of the first step that failed.
std::optional<std::string> writeAndRename(const std::string& path, std::string_view content) {
    std::string temporary;
    if (auto problem = writeTemporary(path, content, temporary)) return problem;
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
    const int error = errno;
    ::unlink(temporary.c_str());
    return reason(error);
}

}  // namespace

bool replaceWhole(const std::string& path, std::string_view content) { return !writeAndRename(path, content); }

std::optional<std::string> replaceDurably(const std::string& path, std::string_view content) {
    if (auto problem = writeAndRename(path, content)) return problem;
    return syncFolder(folderOf(path));
}

std::optional<std::string> writeNew(const std::string& path, std::string_view content) {
    std::string temporary;
    if (auto problem = writeTemporary(path, content, temporary)) return problem;
    // A hard link takes the name only when it is free, where a rename would replace.
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int error = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) return reason(error);
    syncFolder(folderOf(path));
    return std::nullopt;
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> makeFolders(const std::string& path) {
    if (path.empty()) return reason(ENOENT);
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = at == std::string::npos ? path : path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return reason(errno);
        if (at == std::string::npos) break;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return reason(errno);
    if (!S_ISDIR(status.st_mode)) return reason(ENOTDIR);
    return std::nullopt;
}

std::optional<std::string> remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return reason(errno);
    return std::nullopt;
}

std::optional<std::string> moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return reason(errno);
        // A file system without the flag: a hard link fails on a taken name just the same.
        if (::link(from.c_str(), to.c_str()) != 0) return reason(errno);
        if (::unlink(from.c_str()) != 0) {
            const int error = errno;
            ::unlink(to.c_str());
            return reason(error);
        }
    }
    // The file has moved whatever the flush says; a caller told otherwise would look for it at `from`.
    syncFolder(folderOf(to));
    return std::nullopt;
}

namespace {

// Opens what must be a plain file; -1 with `out` saying why not. No link is followed and nothing waits
// for a writer, so that a link to a device or a pipe put where the file should be can neither feed the
// reader without end nor hold it.
int openPlain(const std::string& path, PlainRead& out, struct stat& status) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) out.kind = PlainRead::Kind::missing;
        else if (error == ELOOP || error == ENXIO) out.kind = PlainRead::Kind::notPlain;
        else out.problem = reason(error);
        return -1;
    }
    if (::fstat(descriptor, &status) != 0) {
        out.problem = reason(errno);
    } else if (!S_ISREG(status.st_mode)) {
        out.kind = PlainRead::Kind::notPlain;
    } else {
        out.size = static_cast<std::uintmax_t>(status.st_size);
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

}  // namespace

PlainRead readPlainFileEnd(const std::string& path, std::size_t most) {
    PlainRead out;
    struct stat status {};
    const int descriptor = openPlain(path, out, status);
    if (descriptor < 0) return out;
    const std::uintmax_t size = out.size;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(size, most));
    out.bytes.resize(wanted);
    std::size_t got = 0;
    out.kind = PlainRead::Kind::read;
    while (got < wanted) {
        const ssize_t n = ::pread(descriptor, out.bytes.data() + got, wanted - got, static_cast<off_t>(size - wanted + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out = PlainRead{PlainRead::Kind::failed, std::string(), reason(errno), size};
            break;
        }
        // Cut short while it was read: what there is of the end.
        if (n == 0) {
            out.bytes.resize(got);
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(descriptor);
    return out;
}

PlainRead readPlainFile(const std::string& path, std::size_t limit) {
    PlainRead out;
    struct stat status {};
    const int descriptor = openPlain(path, out, status);
    if (descriptor < 0) return out;
    if (static_cast<std::uintmax_t>(status.st_size) > limit) {
        out.kind = PlainRead::Kind::tooLarge;
    } else {
        out.kind = PlainRead::Kind::read;
        out.bytes.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                out = PlainRead{PlainRead::Kind::failed, std::string(), reason(errno), out.size};
                break;
            }
            if (got == 0) break;
            // It may grow while it is read.
            if (static_cast<std::size_t>(got) > limit - out.bytes.size()) {
                out = PlainRead{PlainRead::Kind::tooLarge, std::string(), std::string(), out.size};
                break;
            }
            out.bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(descriptor);
    return out;
}

ExclusiveLock::ExclusiveLock(const std::string& path) {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor_ < 0) {
        problem_ = reason(errno);
        return;
    }
    int locked;
    do locked = ::flock(descriptor_, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        outcome_ = Outcome::held;
        return;
    }
    const int error = errno;
    ::close(descriptor_);
    descriptor_ = -1;
    if (error == EWOULDBLOCK) {
        outcome_ = Outcome::heldElsewhere;
        return;
    }
    problem_ = reason(error);
}

ExclusiveLock::~ExclusiveLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace ulv::Files
