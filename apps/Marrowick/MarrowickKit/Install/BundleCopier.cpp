// The bundle copier: copy beside the destination, check the copy's seal, swap it in, roll back on failure.
#include "MarrowickKit/Install/BundleCopier.h"

#include "Platform/Files/Files.h"
#include "Platform/Places/PrivateFolder.h"

#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ulv::marrowick::BundleCopier {

namespace fs = std::filesystem;

Failure::Failure(Kind kind, std::string text) : kind_(kind), text_(std::move(text)), description_(description()) {}

Failure Failure::copy(std::string text) { return Failure(Kind::copy, std::move(text)); }
Failure Failure::swap(std::string text) { return Failure(Kind::swap, std::move(text)); }
Failure Failure::signature(std::string text) { return Failure(Kind::signature, std::move(text)); }

std::string Failure::description() const {
    switch (kind_) {
        case Kind::copy:
            return "Couldn't copy the app: " + text_;
        case Kind::swap:
            return "Couldn't install the app: " + text_;
        case Kind::signature:
            return "Installation failed because " + text_ + ".";
    }
    return text_;
}

Flush liveFlush() {
    return [](int fd) { return ::fsync(fd); };
}

Rename liveRename() {
    return [](const std::string& from, const std::string& to, unsigned flags) {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
}

namespace {

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string hiddenBeside(const std::string& destination, const std::string& suffix) {
    const fs::path path(destination);
    return (path.parent_path() / ("." + path.stem().string() + suffix)).string();
}

bool standsAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Copies the tree as it is: links stay links and are never followed, so that nothing outside the
// bundle is read into the copy; anything but files, folders and links (a pipe) is refused.
std::optional<std::string> copyTree(const std::string& source, const std::string& to) {
    std::error_code error;
    fs::copy(source, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) return error.message();
    return std::nullopt;
}

// Gives every folder and file of the copy the mode an installed bundle has, whatever the source's:
// 0755 for folders and programs (a file any execute bit was set on), 0644 for the rest, so that no
// copy runs as another user or can be changed by one; then flushes each to the disk, a folder after
// what it holds, so that the tree is whole on the disk before it is put in place. Links stay as they
// are. None when it worked, else the system's reason.
std::optional<std::string> settle(int folder, const Flush& flush) {
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        const int error = errno;
        ::close(folder);
        return Files::reason(error);
    }
    std::optional<std::string> problem;
    while (dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            problem = Files::reason(errno);
            break;
        }
        if (S_ISLNK(info.st_mode)) continue;
        const bool isFolder = S_ISDIR(info.st_mode);
        const int fd = ::openat(::dirfd(listing), item->d_name,
                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0));
        if (fd < 0) {
            problem = Files::reason(errno);
            break;
        }
        if (isFolder) {
            if (::fchmod(fd, 0755) != 0) {
                problem = Files::reason(errno);
                ::close(fd);
            } else {
                problem = settle(fd, flush);  // closes fd
            }
            if (problem) break;
            continue;
        }
        const mode_t mode = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 0755 : 0644;
        if (::fchmod(fd, mode) != 0 || flush(fd) != 0) problem = Files::reason(errno);
        ::close(fd);
        if (problem) break;
    }
    if (!problem && flush(::dirfd(listing)) != 0) problem = Files::reason(errno);
    ::closedir(listing);
    return problem;
}

// Flushes the folder at `path` itself, so that the names in it survive a power cut.
std::optional<std::string> flushFolder(const std::string& path, const Flush& flush) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Files::reason(errno);
    std::optional<std::string> problem;
    if (flush(fd) != 0) problem = Files::reason(errno);
    ::close(fd);
    return problem;
}

// Puts `temporary` where `destination` stands. The exchange swaps both names in one step; where the
// file system refuses it, the old bundle is renamed aside and the new one in, and the old put back
// when the second rename fails. Afterwards what is at `left` (when set) is the old bundle to remove.
std::optional<std::string> swapIn(const std::string& temporary, const std::string& destination, const Rename& rename,
                                  std::string& left) {
    if (!standsAt(destination)) {
        if (rename(temporary, destination, RENAME_NOREPLACE) != 0) return Files::reason(errno);
        return std::nullopt;
    }
    if (rename(temporary, destination, RENAME_EXCHANGE) == 0) {
        left = temporary;
        return std::nullopt;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Files::reason(errno);
    const std::string aside = hiddenBeside(destination, ".replaced.app");
    if (auto problem = Files::removeFolder(aside)) return problem;
    if (rename(destination, aside, RENAME_NOREPLACE) != 0) return Files::reason(errno);
    if (rename(temporary, destination, RENAME_NOREPLACE) != 0) {
        const int error = errno;
        // Put back what was there; should even that fail, the old bundle is still whole at `aside`.
        rename(aside, destination, RENAME_NOREPLACE);
        return Files::reason(error);
    }
    left = aside;
    return std::nullopt;
}

}  // namespace

std::string temporaryFor(const std::string& destination) { return hiddenBeside(destination, ".installing.app"); }

void copy(const std::string& source, const std::string& destination, const std::optional<std::string>& mustBe,
          const std::optional<std::string>& team, const SuitePeer::Own& own, const Rename& rename, const Flush& flush) {
    const std::string temporary = temporaryFor(destination);
    std::error_code error;
    const std::string folder = folderOf(destination);
    fs::create_directories(folderOf(folder), error);
    if (error) throw Failure::copy(error.message());
    // A folder another user owns or may write could have any program put in it, under the name of
    // ours, once ours is there: such a folder is not installed into.
    if (auto own = Places::ownFolder(folder); !own.path) throw Failure::copy(own.refusal);
    // One install at a time into a folder, whichever program runs it: another's copy beside the
    // destination is its work under way, never a leftover to remove.
    Files::ExclusiveLock installing(folder);
    if (installing.outcome() == Files::ExclusiveLock::Outcome::heldElsewhere)
        throw Failure::copy("another install into " + folder + " is under way");
    if (!installing.isHeld()) throw Failure::copy(installing.problem());
    // A leftover of an interrupted copy goes only when it is a bundle: anything else at that name is
    // someone's, and stays.
    if (standsAt(temporary)) {
        if (!Files::exists(temporary + "/Contents/Info.plist")) throw Failure::copy("something that is not an app is at " + temporary);
        Files::removeFolder(temporary);
    }
    std::optional<std::string> problem = copyTree(source, temporary);
    if (!problem) {
        const int root = ::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (root < 0) {
            problem = Files::reason(errno);
        } else if (::fchmod(root, 0755) != 0) {
            problem = Files::reason(errno);
            ::close(root);
        } else {
            problem = settle(root, flush);  // closes root
        }
    }
    // The copy's own name in its folder is on the disk too before the exchange.
    if (!problem) problem = flushFolder(folder, flush);
    if (problem) {
        Files::removeFolder(temporary);
        throw Failure::copy(*problem);
    }
    if (mustBe) {
        // A release program that cannot read its own team gets a problem here, never a pass.
        if (auto problem = SuiteSignature::problem(temporary, *mustBe, team, own.isDeveloperID, own.flavor, own.publicKey)) {
            Files::removeFolder(temporary);
            throw Failure::signature(*problem);
        }
    }
    // No quarantine mark exists on this system: nothing to clear from the copy.
    std::string left;
    if (auto problem = swapIn(temporary, destination, rename, left)) {
        Files::removeFolder(temporary);
        throw Failure::swap(*problem);
    }
    // The exchange itself reaches the disk before the old bundle goes: until then a power cut leaves
    // the old bundle in place, or the new one whole.
    flushFolder(folder, flush);
    // What was replaced: a bundle, or a link that stood for one, which goes as a link.
    if (!left.empty() && Files::removeFolder(left)) Files::remove(left);
}

}  // namespace ulv::marrowick::BundleCopier
