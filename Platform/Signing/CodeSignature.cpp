// Sealing and verifying bundles with SHA-256 and Ed25519.
#include "Platform/Signing/CodeSignature.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/PropertyList/PropertyList.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ulv::Signing {
namespace fs = std::filesystem;
namespace {

// Bounds on what a verification will walk and read, so a hostile bundle cannot make it run without end.
constexpr std::size_t maxFiles = 200000;
// A bundle's folders lie a dozen levels deep at most; the paths of all its entries together take a few
// megabytes even for the hub with the apps it carries.
constexpr std::size_t maxDepth = 48;
constexpr std::size_t maxPathBytes = std::size_t{16} << 20;
constexpr PropertyList::Limits sealLimits{64u << 20, 256u << 20};
constexpr std::string_view infoPlistPath = "Contents/Info.plist";

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::array<std::uint8_t, 32>> seedFromHex(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
               text.end());
    if (text.size() != 64) return std::nullopt;
    std::array<std::uint8_t, 32> seed{};
    std::size_t length = 0;
    if (sodium_hex2bin(seed.data(), seed.size(), text.data(), text.size(), nullptr, &length, nullptr) != 0 ||
        length != seed.size())
        return std::nullopt;
    return seed;
}

Plist::Data bytesOf(const std::uint8_t* p, std::size_t n) { return Plist::Data(p, p + n); }

std::string relativeText(const fs::path& root, const fs::path& p) { return p.lexically_relative(root).generic_string(); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens what must be a plain file for reading; a link, a pipe or a device gives -1. Not blocking, so
// that a pipe cannot hold the open.
int openPlainFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<Digest> hashOpened(int fd, std::uintmax_t limit) {
    if (!sodiumReady()) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buffer(1 << 16);
    std::uintmax_t total = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        total += static_cast<std::uintmax_t>(n);
        if (total > limit) return std::nullopt;
        crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(n));
    }
    Digest d{};
    crypto_hash_sha256_final(&state, d.data());
    return d;
}

std::optional<Plist::Data> readOpened(int fd, std::uintmax_t limit) {
    Plist::Data bytes;
    unsigned char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        if (static_cast<std::uintmax_t>(n) > limit - bytes.size()) return std::nullopt;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

// Whether no one holds the file open for writing, a writable mapping made through such an open
// included: a read lease is refused exactly then. The lease is let go at once; were it broken in that
// instant, the break is told with a signal that is ignored unless handled, not with SIGIO, which ends
// the program. None when the file system or the file's owner does not allow leases.
std::optional<bool> openForWritingNowhere(int fd) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return std::nullopt;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        if (errno == EAGAIN) return false;
        return std::nullopt;
    }
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return true;
}

// What the kernel reports done to the folders and files of a bundle from the moment each is watched:
// a folder's entries made, removed or renamed, and a file opened (by anyone, for reading or writing:
// a writable mapping shows in no later event or change time), written, truncated, or changed in its
// attributes, links or place. Anything reported, or more than it could keep, ends it for good. A
// verdict is kept under it for as long as it stays quiet, so that an unchanged bundle costs no walk.
class ChangeWatch {
public:
    enum class State {
        watching,
        reported,     // something happened to what it watches, or a file was open for writing
        unavailable,  // the kernel could not watch it all, or cannot tell open files' writers here
    };

    ChangeWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) state_ = State::unavailable;
    }
    ~ChangeWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // Each watches the very folder or file open as `fd`, not whatever its path names by then; the
    // open comes before the watch, so that this program's own open is not reported.
    void watchFolder(int fd) { add(fd, folderEvents); }
    // To be called before the file is read: a writer that opened it before the watch would go unreported.
    void watchFile(int fd) {
        if (!add(fd, fileEvents)) return;
        auto nowhere = openForWritingNowhere(fd);
        if (!nowhere) lose(State::unavailable);
        else if (!*nowhere) lose(State::reported);
    }

    void setRoot(const struct stat& info) {
        rootDevice_ = info.st_dev;
        rootInode_ = info.st_ino;
    }

    enum class Seen {
        nothing,
        opened,   // only files opened: for reading, or for writing with no write yet reported
        changed,  // anything else, the bundle's path naming another folder included
    };
    // What was reported since the watches were set, all of it since then; and whether the bundle's
    // path still names the folder watched (its parents are not watched).
    Seen look(const fs::path& bundle) {
        if (state_ != State::watching) return Seen::changed;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) {
                lose(State::reported);
                return Seen::changed;
            }
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                // An open alone changes nothing yet; a write through it is reported, or its writer
                // still holds the file open, until its last close is reported.
                if ((event.mask & ~std::uint32_t{IN_ISDIR}) != IN_OPEN) {
                    lose(State::reported);
                    return Seen::changed;
                }
                opened_ = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            }
        }
        struct stat now {};
        if (::lstat(bundle.c_str(), &now) != 0 || now.st_dev != rootDevice_ || now.st_ino != rootInode_) {
            lose(State::reported);
            return Seen::changed;
        }
        return opened_ ? Seen::opened : Seen::nothing;
    }

    State state() const { return state_; }

private:
    static constexpr std::uint32_t folderEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;
    static constexpr std::uint32_t fileEvents =
        IN_OPEN | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

    bool add(int fd, std::uint32_t events) {
        if (state_ != State::watching) return false;
        // Through the descriptor's own link, which names the open file itself.
        const std::string opened = "/proc/self/fd/" + std::to_string(fd);
        if (::inotify_add_watch(fd_, opened.c_str(), events) >= 0) return true;
        lose(State::unavailable);
        return false;
    }
    void lose(State why) {
        if (state_ == State::watching) state_ = why;
    }

    int fd_;
    State state_ = State::watching;
    bool opened_ = false;
    dev_t rootDevice_ = 0;
    ino_t rootInode_ = 0;
};

// One thing in a bundle as it was when the bundle was walked.
struct Entry {
    std::string path;  // relative to the bundle; empty for the bundle's own folder
    struct stat info {};
};

FileIdentity identityOf(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino}; }

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Why a file or folder of a bundle may not be taken whatever its contents: a program that would run
// as its owner, or anything every user may change; none when its mode is safe.
const char* unsafeMode(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return nullptr;
    if (S_ISREG(info.st_mode) && (info.st_mode & (S_ISUID | S_ISGID))) return "it holds a program that runs as another user";
    if (info.st_mode & S_IWOTH) return "it holds a file or folder that anyone may change";
    return nullptr;
}

// Adds what the folder open as `folder` holds, and all below it, to `entries`, as paths below `prefix`;
// with a watch, each folder is watched before it is listed.
bool walkFolder(int folder, const std::string& prefix, std::vector<Entry>& entries, std::string& detail,
                ChangeWatch* watch, std::size_t depth, std::size_t& pathBytes) {
    if (watch) watch->watchFolder(folder);
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        detail = "its folder cannot be read";
        return false;
    }
    std::vector<std::size_t> folders;
    errno = 0;
    while (dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        if (entries.size() > maxFiles) {
            ::closedir(listing);
            detail = "it holds too many files";
            return false;
        }
        Entry entry;
        pathBytes += prefix.size() + 1 + name.size();
        if (pathBytes > maxPathBytes) {
            ::closedir(listing);
            detail = "its paths are too long";
            return false;
        }
        entry.path = prefix.empty() ? std::string(name) : prefix + "/" + std::string(name);
        if (::fstatat(::dirfd(listing), item->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) != 0) {
            ::closedir(listing);
            detail = "a file cannot be read";
            return false;
        }
        const auto mode = entry.info.st_mode;
        if (!S_ISREG(mode) && !S_ISLNK(mode) && !S_ISDIR(mode)) {
            ::closedir(listing);
            detail = "it holds something that is neither a file, a link nor a folder";
            return false;
        }
        if (const char* why = unsafeMode(entry.info)) {
            ::closedir(listing);
            detail = why;
            return false;
        }
        if (S_ISDIR(mode)) {
            if (depth + 1 >= maxDepth) {
                ::closedir(listing);
                detail = "its folders lie too deep";
                return false;
            }
            folders.push_back(entries.size());
        }
        entries.push_back(std::move(entry));
    }
    for (std::size_t at : folders) {
        const std::string name = entries[at].path.substr(prefix.empty() ? 0 : prefix.size() + 1);
        int below = ::openat(::dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The folder must be the one just looked at, not one put in its place since.
        struct stat now {};
        if (below < 0 || ::fstat(below, &now) != 0 || now.st_dev != entries[at].info.st_dev ||
            now.st_ino != entries[at].info.st_ino) {
            if (below >= 0) ::close(below);
            ::closedir(listing);
            detail = "its folder cannot be read";
            return false;
        }
        const std::string path = entries[at].path;
        if (!walkFolder(below, path, entries, detail, watch, depth + 1, pathBytes)) {
            ::closedir(listing);
            return false;
        }
    }
    ::closedir(listing);
    return true;
}

// Everything in the bundle, its own folder first, then in path order; links are not followed. None
// (with a detail) when the bundle holds something that cannot be sealed or more than may be walked.
std::optional<std::vector<Entry>> walk(const fs::path& bundle, std::string& detail, ChangeWatch* watch = nullptr) {
    std::vector<Entry> entries(1);
    int root = ::open(bundle.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0 || ::fstat(root, &entries[0].info) != 0) {
        if (root >= 0) ::close(root);
        detail = "its folder cannot be read";
        return std::nullopt;
    }
    if (const char* why = unsafeMode(entries[0].info)) {
        ::close(root);
        detail = why;
        return std::nullopt;
    }
    if (watch) watch->setRoot(entries[0].info);
    std::size_t pathBytes = 0;
    if (!walkFolder(root, "", entries, detail, watch, 0, pathBytes)) return std::nullopt;
    std::sort(entries.begin() + 1, entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

// The digest of every entry's path, identity, size and times, in hexadecimal: what is kept and compared
// is its 64 characters, never a text as long as all the bundle's paths.
std::string stampOf(const std::vector<Entry>& entries) {
    sodiumReady();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    char line[256];
    for (const auto& e : entries) {
        const auto& i = e.info;
        const int n = std::snprintf(line, sizeof line, "|%o %llu %llu %lld %lld.%ld %lld.%ld\n", static_cast<unsigned>(i.st_mode),
                                    static_cast<unsigned long long>(i.st_dev), static_cast<unsigned long long>(i.st_ino),
                                    static_cast<long long>(i.st_size), static_cast<long long>(i.st_mtim.tv_sec),
                                    i.st_mtim.tv_nsec, static_cast<long long>(i.st_ctim.tv_sec), i.st_ctim.tv_nsec);
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(e.path.data()), e.path.size());
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(line),
                                  static_cast<unsigned long long>(std::max(n, 0)));
    }
    Digest d{};
    crypto_hash_sha256_final(&state, d.data());
    char hex[2 * sizeof d + 1];
    sodium_bin2hex(hex, sizeof hex, d.data(), d.size());
    return hex;
}

bool isSealed(const Entry& e) { return !e.path.empty() && e.path != sealPath && !S_ISDIR(e.info.st_mode); }

std::optional<Digest> linkDigest(const fs::path& link) {
    std::error_code ec;
    auto target = fs::read_symlink(link, ec).string();
    if (ec) return std::nullopt;
    std::string text = "link:" + target;
    Digest d{};
    crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return d;
}

// The digest of one walked file or link; none when it cannot be read or is no longer what was walked.
// With a watch, the file is watched before it is read; with `keep`, a file of no more than
// `keepLimit` bytes is kept as it was read; with `watchLock`, the watch is shared by the threads that
// read the files, each taking the lock to watch its own.
std::optional<Digest> digestOf(const fs::path& bundle, const Entry& e, ChangeWatch* watch = nullptr,
                               Plist::Data* keep = nullptr, std::uintmax_t keepLimit = 0,
                               std::mutex* watchLock = nullptr) {
    if (S_ISLNK(e.info.st_mode)) return linkDigest(bundle / e.path);
    Descriptor fd(openPlainFile(bundle / e.path));
    struct stat now {};
    if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0 || !sameFile(now, e.info)) return std::nullopt;
    if (watch) {
        std::unique_lock<std::mutex> guard;
        if (watchLock) guard = std::unique_lock(*watchLock);
        watch->watchFile(fd.get());
    }
    const auto size = static_cast<std::uintmax_t>(e.info.st_size);
    if (keep && size <= keepLimit) {
        auto bytes = readOpened(fd.get(), size);
        if (!bytes) return std::nullopt;
        auto d = Signing::digestOf(std::span<const std::uint8_t>(*bytes));
        *keep = std::move(*bytes);
        return d;
    }
    return hashOpened(fd.get(), size);
}

std::uintmax_t bytesToHash(const std::vector<Entry>& entries) {
    std::uintmax_t total = 0;
    for (const auto& e : entries)
        if (isSealed(e) && S_ISREG(e.info.st_mode)) total += static_cast<std::uintmax_t>(e.info.st_size);
    return total;
}

std::string tooMuchToHash() { return "it holds more than " + std::to_string(hashLimit >> 20) + " MiB to hash"; }

// Every file the seal covers, with its digest; a symbolic link is sealed by its target text.
std::optional<std::map<std::string, Digest>> digestsOf(const fs::path& bundle, std::string& detail) {
    auto entries = walk(bundle, detail);
    if (!entries) return std::nullopt;
    if (bytesToHash(*entries) > hashLimit) {
        detail = tooMuchToHash();
        return std::nullopt;
    }
    std::map<std::string, Digest> files;
    for (const auto& e : *entries) {
        if (!isSealed(e)) continue;
        auto d = digestOf(bundle, e);
        if (!d) {
            detail = "a file cannot be read";
            return std::nullopt;
        }
        files[e.path] = *d;
    }
    return files;
}

// The seal's signed part, checked against its own key; the seal file as it was read.
struct SealReading {
    Check check = Check::valid;
    std::string detail;
    std::optional<Signature> signature;
    struct stat file {};
    Digest bytes{};  // of the seal file as read
};

SealReading readSeal(const fs::path& bundle) {
    SealReading r;
    auto fail = [&](Check check, const char* why) {
        r.check = check;
        r.detail = why;
        return r;
    };
    std::error_code ec;
    if (!fs::is_directory(bundle / "Contents", ec)) return fail(Check::notFound, "it is not a bundle");
    auto sealFile = bundle / sealPath;
    auto sealStatus = fs::symlink_status(sealFile, ec);
    if (!fs::exists(sealStatus)) return fail(Check::unsignedCode, "it has no seal");
    if (!sodiumReady()) return fail(Check::damaged, "the crypto library could not start");
    if (fs::is_symlink(sealStatus)) return fail(Check::damaged, "its seal is a link");
    Descriptor fd(openPlainFile(sealFile));
    if (fd.get() < 0 || ::fstat(fd.get(), &r.file) != 0) return fail(Check::damaged, "its seal cannot be read");
    auto sealBytes = readOpened(fd.get(), sealLimits.inputBytes);
    if (!sealBytes) return fail(Check::damaged, "its seal cannot be read");
    r.bytes = Signing::digestOf(std::span<const std::uint8_t>(*sealBytes));
    auto seal = PropertyList::read(std::span<const std::uint8_t>(*sealBytes), sealLimits);
    const Plist* payloadItem = seal ? seal->find("payload") : nullptr;
    const Plist* signatureItem = seal ? seal->find("signature") : nullptr;
    if (!payloadItem || !payloadItem->asData() || !signatureItem || !signatureItem->asData())
        return fail(Check::damaged, "its seal is not in the expected form");
    const auto& payloadBytes = *payloadItem->asData();
    const auto& signatureBytes = *signatureItem->asData();
    auto payload = PropertyList::read(std::span<const std::uint8_t>(payloadBytes), sealLimits);
    if (!payload || !payload->isDictionary()) return fail(Check::damaged, "its seal's contents are not in the expected form");

    auto text = [&](const char* k) { auto* v = payload->find(k); return v ? v->asText() : nullptr; };
    auto flag = [&](const char* k) { auto* v = payload->find(k); return v ? v->asBoolean() : nullptr; };
    const auto* identifier = text("identifier");
    const auto* team = text("team");
    const auto* publicKeyItem = payload->find("publicKey");
    const auto* filesItem = payload->find("files");
    const auto* developerID = flag("developerID");
    const auto* runtime = flag("runtime");
    const auto* entitlements = payload->find("entitlements");
    if (!identifier || !team || !publicKeyItem || !publicKeyItem->asData() || publicKeyItem->asData()->size() != 32 ||
        !filesItem || !filesItem->asDictionary() || !developerID || !runtime)
        return fail(Check::damaged, "its seal lacks a part");

    PublicKey publicKey{};
    std::copy(publicKeyItem->asData()->begin(), publicKeyItem->asData()->end(), publicKey.begin());
    if (signatureBytes.size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(signatureBytes.data(), payloadBytes.data(), payloadBytes.size(), publicKey.data()) != 0)
        return fail(Check::badSignature, "its seal's signature does not hold");
    if (*team != teamOf(publicKey)) return fail(Check::badSignature, "its seal names a team that is not its key's");

    Signature s;
    s.identifier = *identifier;
    s.team = *team;
    s.publicKey = publicKey;
    s.developerID = *developerID;
    s.runtime = *runtime;
    if (entitlements && entitlements->asDictionary()) s.entitlements = *entitlements->asDictionary();
    for (const auto& [path, digest] : *filesItem->asDictionary()) {
        const auto* d = digest.asData();
        if (!d || d->size() != 32) return fail(Check::damaged, "its seal lists a file without a digest");
        Digest copy{};
        std::copy(d->begin(), d->end(), copy.begin());
        s.files[path] = copy;
    }
    r.signature = std::move(s);
    return r;
}

// A few threads that read a check's files beside the thread that checks, made at the first check.
class FileReaders {
public:
    static FileReaders& shared() {
        static FileReaders readers;
        return readers;
    }

    // Calls `read` once for each number below `count`, on the calling thread and the helpers, and
    // returns when every call has returned. A helper still busy with another check's files takes no
    // number of this one once the others have taken them all.
    void run(std::size_t count, const std::function<void(std::size_t)>& read) {
        struct Round {
            std::size_t count = 0;
            std::atomic<std::size_t> next{0};
            std::mutex lock;
            std::condition_variable ended;
            std::size_t done = 0;  // under lock
            const std::function<void(std::size_t)>* read = nullptr;
            void share() {
                for (std::size_t n = next++; n < count; n = next++) {
                    (*read)(n);
                    std::lock_guard guard(lock);
                    if (++done == count) ended.notify_all();
                }
            }
        };
        auto round = std::make_shared<Round>();
        round->count = count;
        round->read = &read;
        for (auto& helper : helpers_) {
            if (count < 2) break;
            helper->async([round] { round->share(); });
        }
        round->share();
        std::unique_lock guard(round->lock);
        round->ended.wait(guard, [&] { return round->done == round->count; });
    }

private:
    FileReaders() {
        // A few: reading is bounded by the disk and memory as much as by the cores.
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = cores > 1 ? std::min(3u, cores - 1) : 0u;
        for (unsigned i = 0; i < count; ++i)
            helpers_.push_back(std::make_unique<SerialQueue>("signing.read." + std::to_string(i + 1)));
    }
    std::vector<std::unique_ptr<SerialQueue>> helpers_;
};

// Whether the walked files are the sealed ones: the same paths first, then their size, and only then
// their contents.
Reading checkFiles(const fs::path& bundle, const Signature& seal, const std::vector<Entry>& entries,
                   ChangeWatch* watch = nullptr) {
    Reading r;
    r.check = Check::modified;
    std::set<std::string> present;
    for (const auto& e : entries)
        if (isSealed(e)) present.insert(e.path);
    for (const auto& path : present)
        if (!seal.files.contains(path)) {
            r.detail = "a file was added after sealing";
            return r;
        }
    if (present.size() != seal.files.size()) {
        r.detail = "a file was removed after sealing";
        return r;
    }
    if (bytesToHash(entries) > hashLimit) {
        r.check = Check::tooLarge;
        r.detail = tooMuchToHash();
        return r;
    }
    // Read side by side, the largest first, so that the check takes about as long as its largest file
    // (a hub carries every tool's program) rather than all of them in turn; judged in order afterwards.
    std::vector<const Entry*> sealed;
    for (const auto& e : entries)
        if (isSealed(e)) sealed.push_back(&e);
    std::vector<std::size_t> order(sealed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sealed[a]->info.st_size > sealed[b]->info.st_size; });
    std::vector<std::optional<Digest>> digests(sealed.size());
    Plist::Data information;
    std::mutex watchLock;
    FileReaders::shared().run(order.size(), [&](std::size_t n) {
        const Entry& e = *sealed[order[n]];
        const bool isInformation = e.path == infoPlistPath;
        digests[order[n]] = digestOf(bundle, e, watch, isInformation ? &information : nullptr,
                                     BundleInfo::limits.inputBytes, &watchLock);
    });
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        const Entry& e = *sealed[i];
        if (!digests[i]) {
            r.detail = "a file cannot be read";
            return r;
        }
        if (*digests[i] != seal.files.at(e.path)) {
            r.detail = "a file was changed after sealing";
            return r;
        }
        if (S_ISREG(e.info.st_mode)) r.sealedFiles[e.path] = identityOf(e.info);
    }
    r.check = Check::valid;
    r.signature = seal;
    r.information = std::move(information);
    return r;
}

// A bundle's seal as last read, and its files' verdict for as long as its watch stays quiet or, where
// the bundle could not be watched, under its stamp; kept for any thread.
struct Kept {
    std::optional<SealReading> seal;
    std::string stamp;
    std::shared_ptr<const Reading> files;
    std::shared_ptr<ChangeWatch> watch;  // none: the verdict is kept under the stamp
    std::vector<Entry> entries;          // as walked when the verdict was found
};

std::mutex keptLock;
std::map<std::string, Kept>& kept() {
    static std::map<std::string, Kept> table;
    return table;
}
constexpr std::size_t mostKept = 64;

// The bundles whose files one check is reading now, under keptLock: another check of the same bundle
// waits for that verdict instead of reading every file again beside it, which would only slow both.
std::set<std::string>& beingChecked() {
    static std::set<std::string> keys;
    return keys;
}
std::condition_variable& checkEnded() {
    static std::condition_variable ended;
    return ended;
}

// A bundle marked as being checked, under keptLock, until the check is over.
class CheckingHere {
public:
    explicit CheckingHere(std::string key) : key_(std::move(key)) { beingChecked().insert(key_); }
    CheckingHere(const CheckingHere&) = delete;
    CheckingHere& operator=(const CheckingHere&) = delete;
    ~CheckingHere() {
        {
            std::lock_guard guard(keptLock);
            beingChecked().erase(key_);
        }
        checkEnded().notify_all();
    }

private:
    std::string key_;
};

}  // namespace

std::optional<Key> keyFromSeedFile(const fs::path& file, std::string* problem) {
    auto fail = [&](const char* why) -> std::optional<Key> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (!sodiumReady()) return fail("the crypto library could not start");
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    auto bytes = fd.get() >= 0 ? readOpened(fd.get(), 4096) : std::nullopt;
    if (!bytes) return fail("the key file cannot be read");
    auto seed = seedFromHex(std::string(bytes->begin(), bytes->end()));
    if (!seed) return fail("the key file does not hold 64 hexadecimal digits");
    Key key;
    crypto_sign_seed_keypair(key.publicKey.data(), key.secretKey.data(), seed->data());
    sodium_memzero(seed->data(), seed->size());
    return key;
}

std::string newSeedText() {
    sodiumReady();
    std::array<std::uint8_t, 32> seed{};
    randombytes_buf(seed.data(), seed.size());
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, seed.data(), seed.size());
    sodium_memzero(seed.data(), seed.size());
    return hex;
}

std::string teamOf(const PublicKey& publicKey) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    Digest d{};
    crypto_hash_sha256(d.data(), publicKey.data(), publicKey.size());
    // Ten base-32 digits: the first 50 bits of the digest.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | d[static_cast<std::size_t>(i)];
    std::string team;
    for (int i = 0; i < 10; ++i) team += alphabet[(bits >> (59 - 5 * i)) & 31];
    return team;
}

Digest digestOf(std::span<const std::uint8_t> bytes) {
    Digest d{};
    if (sodiumReady()) crypto_hash_sha256(d.data(), bytes.data(), bytes.size());
    return d;
}

std::optional<Digest> hashFile(const fs::path& file, std::uintmax_t limit) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return std::nullopt;
    return hashOpened(fd.get(), limit);
}

std::optional<std::string> sign(const fs::path& bundle, const std::string& identifier, const Key& key,
                                const SignOptions& options) {
    if (!sodiumReady()) return "the crypto library could not start";
    std::error_code ec;
    if (!fs::is_directory(bundle / "Contents", ec)) return "it is not a bundle";
    std::string detail;
    auto files = digestsOf(bundle, detail);
    if (!files) return detail;

    Plist::Dictionary listed;
    for (const auto& [path, digest] : *files) listed[path] = Plist(bytesOf(digest.data(), digest.size()));
    Plist::Dictionary payload{
        {"format", Plist(1)},
        {"identifier", Plist(identifier)},
        {"team", Plist(teamOf(key.publicKey))},
        {"publicKey", Plist(bytesOf(key.publicKey.data(), key.publicKey.size()))},
        {"developerID", Plist(options.developerID)},
        {"runtime", Plist(options.runtime)},
        {"entitlements", Plist(options.entitlements)},
        {"files", Plist(std::move(listed))},
    };
    auto payloadBytes = PropertyList::writeBinary(Plist(std::move(payload)));
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, payloadBytes.data(), payloadBytes.size(), key.secretKey.data());
    auto seal = PropertyList::writeBinary(Plist(Plist::Dictionary{
        {"payload", Plist(std::move(payloadBytes))},
        {"signature", Plist(bytesOf(signature.data(), signature.size()))},
    }));

    fs::create_directories(bundle / "Contents/_CodeSignature", ec);
    if (ec) return "its signature folder cannot be made";
    auto target = bundle / sealPath;
    auto temp = target;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seal.data()), static_cast<std::streamsize>(seal.size()));
        if (!out) return "its seal cannot be written";
    }
    fs::rename(temp, target, ec);
    if (ec) return "its seal cannot be put in place";
    return std::nullopt;
}

int statusNumber(Check check) {
    switch (check) {
        case Check::valid: return 0;
        case Check::unsignedCode: return -67062;
        case Check::notFound: return -67068;
        case Check::damaged: return -67061;
        case Check::badSignature: return -67030;
        case Check::modified: return -67054;
        case Check::unexpected: return -67050;
        case Check::tooLarge: return -67056;
    }
    return -1;
}

Reading verify(const fs::path& bundle) {
    Reading r;
    auto seal = readSeal(bundle);
    if (seal.check != Check::valid) {
        r.check = seal.check;
        r.detail = seal.detail;
        return r;
    }
    auto entries = walk(bundle, r.detail);
    if (!entries) {
        r.check = Check::modified;
        return r;
    }
    return checkFiles(bundle, *seal.signature, *entries);
}

// The seal as read before when its file is still the same, else read anew.
SealReading keptSeal(const fs::path& bundle, const std::string& key) {
    struct stat now {};
    const bool there = ::lstat((bundle / sealPath).c_str(), &now) == 0;
    if (there) {
        std::lock_guard guard(keptLock);
        auto found = kept().find(key);
        if (found != kept().end() && found->second.seal && sameFile(found->second.seal->file, now) &&
            found->second.seal->file.st_mtim.tv_sec == now.st_mtim.tv_sec &&
            found->second.seal->file.st_mtim.tv_nsec == now.st_mtim.tv_nsec)
            return *found->second.seal;
    }
    auto seal = readSeal(bundle);
    if (seal.check == Check::valid) {
        std::lock_guard guard(keptLock);
        if (kept().size() >= mostKept && !kept().contains(key)) kept().clear();
        auto& entry = kept()[key];
        entry = Kept{seal, {}, {}, {}, {}};
    }
    return seal;
}

Check signerCheck(const fs::path& bundle, const Expectation& expected) {
    auto seal = keptSeal(bundle, bundle.lexically_normal().string());
    if (seal.check != Check::valid) return seal.check;
    return meets(*seal.signature, expected) ? Check::valid : Check::unexpected;
}

std::shared_ptr<const Reading> unexpected() {
    Reading r;
    r.check = Check::unexpected;
    r.detail = "it is sealed as another app or by another maker";
    return std::make_shared<const Reading>(std::move(r));
}

// Watches the seal file that was read, and tells whether it still holds what was read.
bool watchSeal(const fs::path& bundle, const SealReading& seal, ChangeWatch& watch) {
    Descriptor fd(openPlainFile(bundle / sealPath));
    struct stat now {};
    if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0 || !sameFile(now, seal.file)) return false;
    watch.watchFile(fd.get());
    auto bytes = readOpened(fd.get(), sealLimits.inputBytes);
    return bytes && Signing::digestOf(std::span<const std::uint8_t>(*bytes)) == seal.bytes;
}

// After files of a bundle were only opened since its verdict was found, a new watch under which the
// verdict may still hold, without reading the files again; none when it may not. It holds when, watched
// anew, every folder and file is the one checked, unchanged, no file is open for writing, and the old
// watch, looked at after this, still reports no more than opens: a write through an open since then
// shows as a write, as the last close of its file, or as the file still open for writing.
std::shared_ptr<ChangeWatch> watchedAgain(const fs::path& bundle, const std::vector<Entry>& checked) {
    auto watch = std::make_shared<ChangeWatch>();
    std::string detail;
    auto entries = walk(bundle, detail, watch.get());
    if (!entries || stampOf(*entries) != stampOf(checked)) return nullptr;
    for (const auto& e : *entries) {
        if (!S_ISREG(e.info.st_mode)) continue;
        Descriptor fd(openPlainFile(bundle / e.path));
        struct stat now {};
        if (fd.get() < 0 || ::fstat(fd.get(), &now) != 0 || !sameFile(now, e.info)) return nullptr;
        watch->watchFile(fd.get());
    }
    return watch;
}

// How many times in a row a watch may be set anew because files were only opened, before the files
// are read again: a program that keeps opening its own files is read once, not at every check.
constexpr int mostRenewals = 8;

// A watch that reports nothing, under which a verdict found on the checked entries still holds: the
// given one, or, while it reports only opens, one set anew after it; none once anything but an open
// was reported, or the files never stopped being opened. Each watch set anew finds no file open for
// writing as it is set, and the one before it, looked at after that, still reports no change: so a
// write through an open since the verdict shows, however many watches it was carried over.
std::shared_ptr<ChangeWatch> quietAgain(const fs::path& bundle, const std::vector<Entry>& checked,
                                        std::shared_ptr<ChangeWatch> watch) {
    for (int renewals = 0;; ++renewals) {
        const auto seen = watch->look(bundle);
        if (seen == ChangeWatch::Seen::nothing) return watch;
        if (seen == ChangeWatch::Seen::changed || renewals == mostRenewals) return nullptr;
        auto renewed = watchedAgain(bundle, checked);
        if (!renewed || watch->look(bundle) == ChangeWatch::Seen::changed) return nullptr;
        watch = std::move(renewed);
    }
}

std::shared_ptr<const Reading> verifyKept(const fs::path& bundle, const Expectation& expected) {
    Reading r;
    auto made = [&] { return std::make_shared<const Reading>(std::move(r)); };
    const std::string key = bundle.lexically_normal().string();
    std::optional<CheckingHere> checking;
    {
        std::unique_lock guard(keptLock);
        checkEnded().wait(guard, [&] { return !beingChecked().contains(key); });
        auto found = kept().find(key);
        const bool isKept = found != kept().end() && found->second.files && found->second.watch;
        const auto seen = isKept ? found->second.watch->look(bundle) : ChangeWatch::Seen::changed;
        if (seen == ChangeWatch::Seen::nothing) {
            if (!meets(*found->second.seal->signature, expected)) return unexpected();
            return found->second.files;
        }
        // From here on this check alone reads the bundle and its watch: another waits for its verdict.
        checking.emplace(key);
        if (seen == ChangeWatch::Seen::opened) {
            auto old = found->second.watch;
            auto entries = found->second.entries;
            guard.unlock();
            auto renewed = quietAgain(bundle, entries, old);
            guard.lock();
            found = kept().find(key);
            if (renewed && found != kept().end() && found->second.watch == old && found->second.files) {
                found->second.watch = std::move(renewed);
                if (!meets(*found->second.seal->signature, expected)) return unexpected();
                return found->second.files;
            }
        }
    }
    auto seal = keptSeal(bundle, key);
    if (seal.check != Check::valid) {
        r.check = seal.check;
        r.detail = seal.detail;
        return made();
    }
    // Another app's or maker's seal is refused before anything else in the bundle is even listed.
    if (!meets(*seal.signature, expected)) return unexpected();
    auto watch = std::make_shared<ChangeWatch>();
    auto entries = walk(bundle, r.detail, watch.get());
    if (!entries) {
        r.check = Check::modified;
        return made();
    }
    // The seal that was read must be the one walked, so that the verdict kept is that seal's.
    auto sealEntry = std::find_if(entries->begin(), entries->end(), [](const Entry& e) { return e.path == sealPath; });
    if (sealEntry == entries->end() || !sameFile(sealEntry->info, seal.file)) {
        r.check = Check::modified;
        r.detail = "its seal was changed while it was checked";
        return made();
    }
    std::string now = stampOf(*entries);
    {
        std::lock_guard guard(keptLock);
        auto found = kept().find(key);
        if (found != kept().end() && found->second.files && !found->second.watch && found->second.stamp == now)
            return found->second.files;
    }
    r = checkFiles(bundle, *seal.signature, *entries, watch.get());
    if (!watchSeal(bundle, seal, *watch) && r.check == Check::valid) {
        r = Reading{};
        r.check = Check::modified;
        r.detail = "its seal was changed while it was checked";
        return made();
    }
    // Files only opened while they were read, as the program running from the bundle opens its own,
    // leave the verdict standing just as they leave a kept one.
    auto quietWatch = quietAgain(bundle, *entries, watch);
    const bool quiet = quietWatch != nullptr;
    auto verdict = made();
    std::lock_guard guard(keptLock);
    auto& entry = kept()[key];
    entry.seal = seal;
    entry.stamp = std::move(now);
    entry.files.reset();
    entry.watch.reset();
    entry.entries.clear();
    // A verdict the watch saw anything but opens happen to while it was found is kept by neither: the
    // next check looks again.
    if (quiet) {
        entry.files = verdict;
        entry.watch = std::move(quietWatch);
        entry.entries = std::move(*entries);
    } else if (watch->state() == ChangeWatch::State::unavailable) {
        entry.files = verdict;
    }
    return verdict;
}

Reading verify(const fs::path& bundle, const Expectation& expected) { return *verifyKept(bundle, expected); }

std::string stamp(const fs::path& bundle) {
    std::string detail;
    auto entries = walk(bundle, detail);
    return entries ? stampOf(*entries) : std::string();
}

bool meets(const Signature& signature, const Expectation& expected) {
    return signature.identifier == expected.identifier && signature.team == expected.team &&
           signature.publicKey == expected.publicKey && (!expected.developerID || signature.developerID);
}

const std::optional<Signature>& ownSignature() {
    static const std::optional<Signature> own = [] () -> std::optional<Signature> {
        std::error_code ec;
        auto exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::nullopt;
        auto root = Bundle::bundleRootOf(exe.string());
        if (!root) return std::nullopt;
        fs::path bundle = *root;
        // Who this program is rests on the seal and on the image that runs: a validly signed seal that
        // lists the running image's very bytes. The rest of the bundle (the hub carries every tool) is
        // not hashed here, which at each start would hold the program's first steps for seconds; a
        // peer that checks this program verifies the whole bundle on its side.
        auto seal = readSeal(bundle);
        if (seal.check != Check::valid || !seal.signature) return std::nullopt;
        auto running = hashFile("/proc/self/exe");
        auto sealed = seal.signature->files.find(relativeText(bundle, exe));
        if (!running || sealed == seal.signature->files.end() || sealed->second != *running) return std::nullopt;
        return seal.signature;
    }();
    return own;
}

}  // namespace ulv::Signing
