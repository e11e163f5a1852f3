// Peer checks over the kernel's peer credentials, /proc and the bundle seals.
#include "CommonKit/Link/SuitePeer.h"

#include "CommonCore/Text/UnicodeText.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Places/Places.h"
#include "Platform/Processes/Processes.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"

#include <utf8proc.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ulv::SuitePeer {
namespace {

constexpr std::string_view developerIDClause =
    "certificate 1[field.1.2.840.113635.100.6.2.6] exists and certificate leaf[field.1.2.840.113635.100.6.1.13] exists";
constexpr std::string_view deletedEnding = " (deleted)";

// Letters, marks and digits of any script, "." and "-": nothing that could close a quoted text.
bool writable(const std::string& text) {
    if (text.empty()) return false;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t scalar = 0;
        auto n = utf8proc_iterate(p, left, &scalar);
        if (n <= 0) return false;
        p += n;
        left -= n;
        if (scalar == '.' || scalar == '-') continue;
        if (!UnicodeText::isAlphanumeric(scalar)) return false;
    }
    return true;
}

void putBigEndian(Token& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t takeBigEndian(const Token& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | in[at + static_cast<std::size_t>(i)];
    return value;
}

// Older headers lack the option; the kernel has had it since 6.5.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

struct Pinned {
    int fd = -1;
    pid_t pid = 0;
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    Pinned(Pinned&& other) noexcept : fd(std::exchange(other.fd, -1)), pid(other.pid) {}
    Pinned& operator=(Pinned&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = std::exchange(other.fd, -1);
            pid = other.pid;
        }
        return *this;
    }
    ~Pinned() {
        if (fd >= 0) ::close(fd);
    }
};

bool hasEnded(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

// A pidfd of the process that connected, as the kernel kept it from the connection, with the pid the
// kernel gave for it then (both name the same process, while it lives); where the kernel cannot give
// one, a pidfd of that pid, which is only as good as the pid still is.
Pinned pinnedPeer(int socket, pid_t connected) {
    Pinned pinned;
    int fd = -1;
    socklen_t length = sizeof fd;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &fd, &length) == 0 && fd >= 0) pinned.fd = fd;
    else if (errno == ENOPROTOOPT) pinned.fd = static_cast<int>(::syscall(SYS_pidfd_open, connected, 0));
    pinned.pid = connected;
    return pinned;
}

// The processes the latest tokens named, each with the pidfd that pinned it while its identity was
// read. A pidfd that has not ended says its process still runs, and so that /proc/<pid> still is it,
// without reading /proc again; and where pidfds live on their own file system, the inode number of
// each is one no other process ever has, which tells a later pidfd of the same process.
class Peers {
public:
    // The start time of the process `pinned` holds, when it is one of these.
    std::optional<std::uint64_t> startTicksOf(const Pinned& pinned) {
        auto inode = inodeOf(pinned.fd);
        if (!inode) return std::nullopt;
        std::lock_guard guard(lock_);
        for (const auto& p : peers_)
            if (p.inode == *inode && p.pid == pinned.pid) return p.startTicks;
        return std::nullopt;
    }

    // Keeps `pinned`, just found to be the process of that start time while it ran.
    void keep(Pinned pinned, std::uint64_t startTicks) {
        auto inode = inodeOf(pinned.fd);
        if (!inode) return;
        std::lock_guard guard(lock_);
        if (peers_.size() >= most) peers_.erase(peers_.begin());
        peers_.push_back(Peer{std::move(pinned), *inode, startTicks});
    }

    // Whether the process of that identity still runs; none when it is none of these.
    std::optional<bool> runs(const Processes::Identity& identity) {
        std::lock_guard guard(lock_);
        for (const auto& p : peers_)
            if (p.pid == identity.pid && p.startTicks == identity.startTicks) return !hasEnded(p.pinned.fd);
        return std::nullopt;
    }

private:
    static constexpr std::size_t most = 8;
    struct Peer {
        Pinned pinned;
        ino_t inode = 0;
        std::uint64_t startTicks = 0;
        pid_t pid = 0;
        Peer(Pinned p, ino_t i, std::uint64_t s) : pinned(std::move(p)), inode(i), startTicks(s), pid(pinned.pid) {}
    };

    // None where pidfds share one inode, as they do without their own file system.
    static std::optional<ino_t> inodeOf(int pidfd) {
        constexpr unsigned long pidfsMagic = 0x50494446;
        static const bool ownFileSystem = [pidfd] {
            struct statfs system {};
            return ::fstatfs(pidfd, &system) == 0 && static_cast<unsigned long>(system.f_type) == pidfsMagic;
        }();
        struct stat info {};
        if (!ownFileSystem || ::fstat(pidfd, &info) != 0) return std::nullopt;
        return info.st_ino;
    }

    std::mutex lock_;
    std::vector<Peer> peers_;  // the oldest first
};

Peers& peers() {
    static Peers table;
    return table;
}

// Whether the identified process still runs, told by its pidfd where a token pinned it.
bool stillRuns(const Processes::Identity& identity) {
    if (auto runs = peers().runs(identity)) return *runs;
    return Processes::isSameProcess(identity);
}

// The main executable's name in a bundle just found validly sealed, read from the sealed bytes of its
// Info.plist that the check kept; so the name found once holds for every check that finds the same
// digest sealed.
std::optional<std::string> mainExecutableOf(const std::string& root, const Signing::Reading& reading) {
    static std::mutex lock;
    static std::map<std::string, std::pair<Signing::Digest, std::optional<std::string>>> known;
    const auto& seal = *reading.signature;
    auto sealed = seal.files.find("Contents/Info.plist");
    if (sealed == seal.files.end()) return std::nullopt;
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(root); it != known.end() && it->second.first == sealed->second) return it->second.second;
    }
    const std::span<const std::uint8_t> view(reading.information);
    if (Signing::digestOf(view) != sealed->second) return std::nullopt;
    auto info = PropertyList::read(view, BundleInfo::limits);
    const Plist* entry = info ? info->find("CFBundleExecutable") : nullptr;
    std::optional<std::string> name = entry && entry->asText() ? std::optional<std::string>(*entry->asText()) : std::nullopt;
    std::lock_guard guard(lock);
    if (known.size() >= 64) known.clear();
    known[root] = {sealed->second, name};
    return name;
}

// Where a process's image was found, read in one call; none when it cannot be read.
std::optional<std::string> linkTarget(const std::string& link) {
    char target[4096];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof target) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(n));
}

std::string invalid(Signing::Check check) {
    return "its signature is not valid (" + std::to_string(Signing::statusNumber(check)) + ")";
}

}  // namespace

const Own& Own::live() {
    static const Own own = [] {
        Own o;
        if (const auto& seal = Signing::ownSignature(); seal && !seal->team.empty()) {
            o.team = seal->team;
            o.isDeveloperID = seal->developerID;
            o.publicKey = seal->publicKey;
        }
        o.flavor = Suite::ownFlavor();
        return o;
    }();
    return own;
}

const std::optional<std::string>& ownTeam() { return Own::live().team; }

bool ownIsDeveloperID() { return Own::live().isDeveloperID; }

std::optional<std::string> requirement(const Expected& expected) {
    if (!writable(expected.identifier) || !writable(expected.team)) return std::nullopt;
    std::string text = "anchor apple generic and identifier \"" + expected.identifier +
                       "\" and certificate leaf[subject.OU] = \"" + expected.team + "\"";
    if (expected.developerID) text += " and " + std::string(developerIDClause);
    return text;
}

Token tokenFor(pid_t pid, std::uint64_t startTicks, uid_t uid) {
    Token token;
    putBigEndian(token, static_cast<std::uint32_t>(pid), 4);
    putBigEndian(token, uid, 4);
    putBigEndian(token, startTicks, 8);
    return token;
}

std::optional<Holder> holderOf(const Token& token) {
    if (token.size() != 16) return std::nullopt;
    Holder h;
    h.pid = static_cast<pid_t>(takeBigEndian(token, 0, 4));
    h.uid = static_cast<uid_t>(takeBigEndian(token, 4, 4));
    h.startTicks = takeBigEndian(token, 8, 8);
    if (h.pid <= 0) return std::nullopt;
    return h;
}

namespace {
thread_local ConnectionReads* innermostReads = nullptr;
}

ConnectionReads::ConnectionReads(int socket) : socket_(socket), outer_(innermostReads) { innermostReads = this; }

ConnectionReads::~ConnectionReads() {
    innermostReads = outer_;
    if (pinned_ >= 0) ::close(pinned_);
}

std::optional<Token> token(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    if (length != sizeof credentials || credentials.pid <= 0) {
        errno = ENOTCONN;
        return std::nullopt;
    }
    ConnectionReads* reads = innermostReads && innermostReads->socket_ == socket ? innermostReads : nullptr;
    // The peer this connection's first read pinned: still the one the kernel names, and still running.
    if (reads && reads->pinned_ >= 0 && reads->pid_ == credentials.pid && reads->uid_ == credentials.uid) {
        if (hasEnded(reads->pinned_)) {
            errno = ESRCH;
            return std::nullopt;
        }
        return tokenFor(reads->pid_, reads->startTicks_, credentials.uid);
    }
    // The process that connected, pinned: a pid read now could already name a later process.
    Pinned pinned = pinnedPeer(socket, credentials.pid);
    if (pinned.fd < 0 || pinned.pid <= 0) {
        errno = ESRCH;
        return std::nullopt;
    }
    if (auto known = peers().startTicksOf(pinned)) {
        if (hasEnded(pinned.fd)) {
            errno = ESRCH;
            return std::nullopt;
        }
        if (reads && reads->pinned_ < 0) {
            reads->pinned_ = std::exchange(pinned.fd, -1);
            reads->pid_ = pinned.pid;
            reads->uid_ = credentials.uid;
            reads->startTicks_ = *known;
        }
        return tokenFor(pinned.pid, *known, credentials.uid);
    }
    auto identity = Processes::identityOf(pinned.pid);
    // Read while the pinned process still lived, the identity is its own.
    if (!identity || hasEnded(pinned.fd)) {
        errno = ESRCH;
        return std::nullopt;
    }
    peers().keep(std::move(pinned), identity->startTicks);
    return tokenFor(identity->pid, identity->startTicks, credentials.uid);
}

std::optional<std::string> userProblem(const Token& token) {
    auto holder = holderOf(token);
    // This program never changes its user.
    static const uid_t own = geteuid();
    if (!holder || holder->uid != own) return "it runs as another user";
    return std::nullopt;
}

namespace {

// What a seal says of how its program may run, checked once the running image is known to be its
// main executable.
std::optional<std::string> runtimeProblem(const Signing::Signature& seal) {
    if (!seal.runtime) return "it runs without the hardened runtime";
    for (const char* name : refusedEntitlements) {
        auto it = seal.entitlements.find(name);
        if (it != seal.entitlements.end() && it->second.asBoolean() && *it->second.asBoolean())
            return "it is signed with " + std::string(name);
    }
    return std::nullopt;
}

// Where the latest peers were found to run the very sealed main executable of a bundle: the process,
// the file of its running image, the bundle, the executable's place in it and the digest of the sealed
// Info.plist that named it. A later check of the same process still running that very file, in a
// bundle found sealed as before with that file at that place, reads neither the image's path nor the
// bundle's information again: a file removed, renamed or replaced in the bundle shows in its seal's
// verdict, and one the process now runs instead is another file.
struct Placement {
    Processes::Identity process;
    Signing::FileIdentity image;
    std::string root;
    std::string mainPath;
    Signing::Digest information{};
};

class Placements {
public:
    std::optional<Placement> find(const Processes::Identity& process, const Signing::FileIdentity& image) {
        std::lock_guard guard(lock_);
        for (const auto& p : placements_)
            if (p.process.pid == process.pid && p.process.startTicks == process.startTicks && p.image == image) return p;
        return std::nullopt;
    }
    void keep(Placement placement) {
        std::lock_guard guard(lock_);
        std::erase_if(placements_, [&](const Placement& p) {
            return p.process.pid == placement.process.pid && p.process.startTicks == placement.process.startTicks;
        });
        if (placements_.size() >= most) placements_.erase(placements_.begin());
        placements_.push_back(std::move(placement));
    }

private:
    static constexpr std::size_t most = 8;
    std::mutex lock_;
    std::vector<Placement> placements_;  // the oldest first
};

Placements& placements() {
    static Placements table;
    return table;
}

// Whether the reading still finds the placement's file sealed where it was, named by the same sealed
// Info.plist.
bool stillPlaced(const Signing::Reading& reading, const Placement& placement) {
    if (reading.check != Signing::Check::valid || !reading.signature) return false;
    auto information = reading.signature->files.find("Contents/Info.plist");
    auto sealedFile = reading.sealedFiles.find(placement.mainPath);
    return information != reading.signature->files.end() && information->second == placement.information &&
           sealedFile != reading.sealedFiles.end() && sealedFile->second == placement.image;
}

}  // namespace

std::optional<std::string> problem(const Token& with, const Expected& expected) {
    if (!requirement(expected)) return "who it must be could not be written as a requirement";

    auto holder = holderOf(with);
    const Processes::Identity identity = holder ? Processes::Identity{holder->pid, holder->startTicks} : Processes::Identity{};
    if (!holder) return "its code could not be found";
    const std::string exeLink = "/proc/" + std::to_string(holder->pid) + "/exe";
    // No key matches the zero key: without one, no peer is taken as ours.
    const Signing::Expectation expectation{expected.identifier, expected.team, expected.publicKey.value_or(Signing::PublicKey{}),
                                           expected.developerID};

    // The same process running the same sealed file as at its last check.
    struct stat image {};
    if (::stat(exeLink.c_str(), &image) == 0) {
        const Signing::FileIdentity running{image.st_dev, image.st_ino};
        if (auto placed = placements().find(identity, running)) {
            auto reading = Signing::verifyKept(placed->root, expectation);
            if (stillPlaced(*reading, *placed)) {
                if (auto problem = runtimeProblem(*reading->signature)) return problem;
                if (!stillRuns(identity)) return "its code could not be found";
                return std::nullopt;
            }
            // Whatever changed, the whole check below says what is wrong, or finds the peer anew.
        }
    }
    // Whether /proc still shows the peer at all; where it was found as before, the last look at its
    // pidfd above says so.
    if (!stillRuns(identity)) return "its code could not be found";

    auto exe = linkTarget(exeLink);
    // A running image whose file was replaced or removed has no sealed bundle to be checked against.
    if (!exe || exe->ends_with(deletedEnding)) return "its code could not be found";

    auto root = Bundle::bundleRootOf(*exe);
    if (!root) return invalid(Signing::Check::unsignedCode);
    auto reading = Signing::verify(*root, expectation);
    if (reading.check == Signing::Check::unexpected) return "it is not " + expected.identifier + ", signed by this suite's maker";
    if (reading.check != Signing::Check::valid || !reading.signature) return invalid(reading.check);
    const auto& seal = *reading.signature;

    // The running image must be the sealed main executable: the very file found sealed, or one of the
    // same content.
    auto mainName = mainExecutableOf(*root, reading);
    if (!mainName || !Places::isSingleName(*mainName)) return invalid(Signing::Check::damaged);
    const std::string mainPath = "Contents/MacOS/" + *mainName;
    auto sealedFile = reading.sealedFiles.find(mainPath);
    if (sealedFile == reading.sealedFiles.end()) return invalid(Signing::Check::modified);
    if (::stat(exeLink.c_str(), &image) != 0) return "how it runs could not be read";
    const Signing::FileIdentity running{image.st_dev, image.st_ino};
    const bool theSealedFile = running == sealedFile->second;
    if (!theSealedFile) {
        auto hashed = Signing::hashFile(exeLink);
        if (!hashed) return "how it runs could not be read";
        if (*hashed != seal.files.at(mainPath)) return invalid(Signing::Check::modified);
    }

    if (auto problem = runtimeProblem(seal)) return problem;
    // The checks read /proc by pid: the process must still be the one that connected.
    if (!stillRuns(identity)) return "its code could not be found";
    if (theSealedFile)
        placements().keep(Placement{identity, running, *root, mainPath, seal.files.at("Contents/Info.plist")});
    return std::nullopt;
}

void checkAhead(const std::vector<std::string>& identifiers, const Own& own) {
    if (!own.team) return;
    for (const auto& app : Processes::runningApps()) {
        if (app.terminated || app.uid != geteuid() || !app.bundleIdentifier ||
            std::find(identifiers.begin(), identifiers.end(), *app.bundleIdentifier) == identifiers.end())
            continue;
        (void)problem(tokenFor(app.identity.pid, app.identity.startTicks, app.uid),
                      Expected{*app.bundleIdentifier, *own.team, own.isDeveloperID, own.publicKey});
    }
}

}  // namespace ulv::SuitePeer
