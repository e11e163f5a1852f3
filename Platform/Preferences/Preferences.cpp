// Reading a domain when its file changed, and writing it whole under flock through fsync and rename.
#include "Platform/Preferences/Preferences.h"

#include "Platform/Places/Places.h"
#include "Platform/PropertyList/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <pthread.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ulv {

namespace {

using FileIdentity = Preferences::FileIdentity;

FileIdentity identityOf(const struct stat& info) {
    return FileIdentity{true,
                        info.st_dev,
                        info.st_ino,
                        info.st_size,
                        std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                        std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

std::string errorText(int error) { return std::strerror(error); }

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

struct FileContent {
    enum class State { absent, dictionary, damaged, unreadable };
    State state = State::absent;
    Plist::Dictionary values;
    FileIdentity identity;
    int error = 0;  // for unreadable
};

FileContent readDomainFile(const std::string& path) {
    FileContent content;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        content.error = errno;
        content.state = errno == ENOENT ? FileContent::State::absent : FileContent::State::unreadable;
        return content;
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        content.error = errno;
        content.state = FileContent::State::unreadable;
        return content;
    }
    content.identity = identityOf(info);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            content.error = errno;
            content.state = FileContent::State::unreadable;
            return content;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::optional<Plist> value = PropertyList::read(std::span<const std::uint8_t>(bytes));
    if (value && value->isDictionary()) {
        content.state = FileContent::State::dictionary;
        content.values = std::move(*value->asDictionary());
    } else {
        content.state = FileContent::State::damaged;
    }
    return content;
}

FileIdentity currentIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileIdentity{};
    return identityOf(info);
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the folder and its missing parents, each private to the user as the XDG rules ask.
bool makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (folder != "/" && folder != "." && !makeFolders(folderOf(folder))) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// A signal whose only work is to end this thread's blocking wait for the lock with EINTR.
int wakeSignal() {
    static const int signo = [] {
        const int chosen = SIGRTMAX - 3;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the wait must end
        ::sigaction(chosen, &action, nullptr);
        return chosen;
    }();
    return signo;
}

// The process that holds the flock lock on the file open at `fd`, as the kernel lists it; none when
// it lists none it can name.
std::optional<pid_t> lockHolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    char place[64];
    std::snprintf(place, sizeof place, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, where;
        long pid = 0;
        // A waiter's line has "->" before its kind.
        if (!(words >> number >> kind >> advisory >> mode >> pid >> where) || kind != "FLOCK") continue;
        if (where == place && pid > 0) return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

// Whether the process is at work: running, or waiting for the disk, as a writer busy with its fsync on a
// busy disk does. One stopped, or asleep on anything else, is not writing.
bool atWork(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto name = text.rfind(')');
    if (name == std::string::npos || name + 2 >= text.size()) return false;
    const char state = text[name + 2];
    return state == 'R' || state == 'D';
}

// Takes the exclusive lock, waiting `seconds` for whoever holds it, and again as long as the holder is
// at work on its write, up to `longest` in all; the reason when it cannot. A writer holds the lock only
// while it writes, and on a busy disk its fsync alone can outlast the patience: the setting waiting for
// it would be lost. The wait blocks, so that the lock passes to us as soon as it is let go, even to a
// writer that locks again at once; a timer signal to this thread ends it, and repeats in case it came
// just before.
std::optional<std::string> lockWithin(int fd, double seconds, double longest) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
    if (errno != EWOULDBLOCK) return errorText(errno);
    const auto began = std::chrono::steady_clock::now();
    const auto patience = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    const auto last = began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(longest));
    auto until = began + patience;
    sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = wakeSignal();
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return errorText(errno);
    const auto nanoseconds = static_cast<long long>(seconds * 1e9);
    itimerspec when {};
    when.it_value = {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
    when.it_interval = {0, 20'000'000};
    sigset_t wake, previous;
    sigemptyset(&wake);
    sigaddset(&wake, event.sigev_signo);
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &previous);
    ::timer_settime(timer, 0, &when, nullptr);
    std::optional<std::string> problem;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            problem = errorText(errno);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < until) continue;
        const auto holder = lockHolder(fd);
        if (now < last && holder && atWork(*holder)) {
            until = std::min(now + patience, last);
            continue;
        }
        std::ostringstream text;
        text << "another program has held their lock for "
             << std::lround(std::chrono::duration<double>(now - began).count()) << " s";
        problem = text.str();
        break;
    }
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return problem;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

Preferences::Preferences(std::string domain, const Places::Environment& env)
    : domain_(std::move(domain)), file_(Places::preferencesFile(domain_, env)) {}

void Preferences::refresh() {
    if (!file_) return;
    FileIdentity now = currentIdentity(*file_);
    if (now == seen_) return;
    FileContent content = readDomainFile(*file_);
    values_ = content.state == FileContent::State::dictionary ? std::move(content.values) : Plist::Dictionary{};
    seen_ = content.identity;
}

std::optional<Plist> Preferences::valueForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    refresh();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Preferences::allKeys() {
    std::lock_guard lock(mutex_);
    refresh();
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

std::optional<std::string> Preferences::setValue(std::string_view key, Plist value) {
    return write(key, std::move(value));
}

std::optional<std::string> Preferences::removeValue(std::string_view key) { return write(key, std::nullopt); }

namespace {

std::mutex retiredMutex;
std::set<std::string> retiredDomains;

}  // namespace

void Preferences::retire(const std::string& domain) {
    std::lock_guard guard(retiredMutex);
    retiredDomains.insert(domain);
}

bool Preferences::isRetired(const std::string& domain) {
    std::lock_guard guard(retiredMutex);
    return retiredDomains.contains(domain);
}

std::optional<std::string> Preferences::write(std::string_view key, std::optional<Plist> value) {
    std::lock_guard guard(mutex_);
    if (isRetired(domain_)) return "the preferences domain \"" + domain_ + "\" was removed";
    if (!file_) return "the preferences domain \"" + domain_ + "\" has no file, as it is no file name";
    const std::string& path = *file_;
    const std::string folder = folderOf(path);
    if (!makeFolders(folder)) return "the folder of the preferences " + path + " cannot be made (" + errorText(errno) + ")";

    // The lock lies on a file of its own, which no rename replaces, so every writer locks the same file.
    Descriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) return "the lock of the preferences " + path + " cannot be opened (" + errorText(errno) + ")";
    if (auto problem = lockWithin(lock.get(), lockPatience, longestLockWait))
        return "the preferences " + path + " cannot be locked (" + *problem + ")";

    FileContent current = readDomainFile(path);
    if (current.state == FileContent::State::unreadable)
        return "the preferences " + path + " cannot be read (" + errorText(current.error) + "), so they are not written";
    Plist::Dictionary values = std::move(current.values);
    bool changed;
    if (value) {
        auto it = values.find(key);
        changed = it == values.end() || it->second != *value;
        if (it == values.end()) values.emplace(std::string(key), std::move(*value));
        else it->second = std::move(*value);
    } else {
        auto it = values.find(key);
        changed = it != values.end();
        if (changed) values.erase(it);
    }
    if (!changed && current.state != FileContent::State::damaged) {
        values_ = std::move(values);
        seen_ = current.identity;
        return std::nullopt;
    }

    std::vector<std::uint8_t> bytes = PropertyList::writeBinary(Plist(values));
    std::string temporary = path + ".XXXXXX";
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid()) return "the preferences " + path + " cannot be written (" + errorText(errno) + ")";
    auto fail = [&](const char* what) {
        int error = errno;
        out.reset();
        ::unlink(temporary.c_str());
        return std::optional<std::string>("the preferences " + path + " cannot be " + what + " (" + errorText(error) + ")");
    };
    if (!writeAll(out.get(), bytes)) return fail("written");
    if (::fsync(out.get()) != 0) return fail("written to the disk");
    // A failed close can be the first word of a failed write, so it is checked, not ignored.
    if (::close(out.release()) != 0) return fail("written");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("replaced");
    // The rename is only lasting once the folder that holds it is on the disk too.
    Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid() || ::fsync(folderFd.get()) != 0)
        return "the preferences " + path + " were replaced, but their folder cannot be written to the disk (" +
               errorText(errno) + ")";

    values_ = std::move(values);
    seen_ = currentIdentity(path);
    return std::nullopt;
}

}  // namespace ulv
