// Reading /proc, launching detached and signalling through pidfds.
#include "Platform/Processes/Processes.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Bundle/BundleInfo.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv::Processes {
namespace fs = std::filesystem;
namespace {

std::string procPath(pid_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

struct Stat {
    char state = '?';
    std::uint64_t startTicks = 0;
};

std::optional<Stat> statOf(pid_t pid) {
    // Read often, on the link's checks among others: in as few calls as can be, as the kernel gives
    // the whole line in one read.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (buffer[got - 1] == '\n') break;
    }
    ::close(fd);
    std::string_view line(buffer, got);
    line = line.substr(0, line.find('\n'));
    // The command name stands in parentheses and may hold blanks and parentheses itself.
    auto close = line.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // Then each field after one blank: the state (field 3) first, the start time (field 22) last read.
    std::string_view rest = line.substr(close + 1);
    auto next = [&rest]() -> std::optional<std::string_view> {
        if (rest.empty() || rest.front() != ' ') return std::nullopt;
        rest.remove_prefix(1);
        auto end = std::min(rest.find(' '), rest.size());
        auto field = rest.substr(0, end);
        rest.remove_prefix(end);
        if (field.empty()) return std::nullopt;
        return field;
    };
    Stat s;
    auto state = next();
    if (!state) return std::nullopt;
    s.state = state->front();
    for (int i = 4; i <= 21; ++i)
        if (!next()) return std::nullopt;
    auto start = next();
    if (!start) return std::nullopt;
    auto [end, error] = std::from_chars(start->data(), start->data() + start->size(), s.startTicks);
    if (error != std::errc() || end != start->data() + start->size()) return std::nullopt;
    return s;
}

std::optional<double> bootTimeUnix() {
    static const std::optional<double> boot = []() -> std::optional<double> {
        std::ifstream in("/proc/stat");
        std::string key;
        while (in >> key) {
            if (key == "btime") {
                double t = 0;
                if (in >> t) return t;
                return std::nullopt;
            }
            in.ignore(1 << 20, '\n');
        }
        return std::nullopt;
    }();
    return boot;
}

std::optional<uid_t> ownerOf(pid_t pid) {
    std::ifstream in(procPath(pid, "status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            long real = -1;
            if (fields >> real && real >= 0) return static_cast<uid_t>(real);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Marks every descriptor above standard error close-on-exec, so a launched program inherits none of
// ours, whoever opened them and however (a file stream opened on another thread at that moment
// included). Only async-signal-safe calls: it runs between fork and exec. The report pipe stays
// usable until exec, which is when it must close anyway.
void closeAboveStandardOnExec() {
    constexpr unsigned cloexec = 1u << 2;  // CLOSE_RANGE_CLOEXEC, which older headers lack
    if (::syscall(SYS_close_range, 3u, ~0u, cloexec) == 0) return;
    rlimit limit{};
    rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < last; ++fd) {
        int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
        if (flags >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

}  // namespace

std::optional<Identity> identityOf(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    auto s = statOf(pid);
    if (!s) return std::nullopt;
    return Identity{pid, s->startTicks};
}

std::optional<Date> launchDateOf(pid_t pid) {
    auto s = statOf(pid);
    auto boot = bootTimeUnix();
    if (!s || !boot) return std::nullopt;
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    return Date::fromUnix(*boot + static_cast<double>(s->startTicks) / static_cast<double>(ticks));
}

bool isSameProcess(const Identity& identity) {
    if (identity.pid <= 0) return false;
    // An ended process that nobody reaped yet (a zombie) no longer counts as running.
    auto s = statOf(identity.pid);
    return s && s->startTicks == identity.startTicks && s->state != 'Z' && s->state != 'X';
}

namespace {

struct Description {
    std::optional<std::string> executable;
    std::optional<std::string> identifier;
};

// What a bundle's Info.plist says, read once for each version of the file: a scan of every process
// would otherwise read and parse the same few files again and again.
Description describedBy(const fs::path& root) {
    struct Version {
        dev_t device = 0;
        ino_t inode = 0;
        timespec changed{};
    };
    struct Known {
        Version version;
        Description description;
    };
    static std::mutex lock;
    static std::map<std::string, Known> known;
    struct stat status {};
    if (::stat((root / "Contents" / "Info.plist").c_str(), &status) != 0) return {};
    const Version now{status.st_dev, status.st_ino, status.st_ctim};
    auto same = [&](const Version& v) {
        return v.device == now.device && v.inode == now.inode && v.changed.tv_sec == now.changed.tv_sec &&
               v.changed.tv_nsec == now.changed.tv_nsec;
    };
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(root.string()); it != known.end() && same(it->second.version)) return it->second.description;
    }
    Description description;
    if (auto info = BundleInfo::read(root.string())) {
        description.executable = info->stringForKey("CFBundleExecutable");
        description.identifier = info->identifier();
    }
    std::lock_guard guard(lock);
    known[root.string()] = Known{now, description};
    return description;
}

}  // namespace

std::optional<RunningApp> runningApp(pid_t pid) {
    auto s = statOf(pid);
    auto uid = ownerOf(pid);
    if (!s || !uid) return std::nullopt;
    RunningApp app;
    app.identity = Identity{pid, s->startTicks};
    app.uid = *uid;
    app.terminated = s->state == 'Z' || s->state == 'X';
    app.launchDate = launchDateOf(pid);
    std::error_code ec;
    app.executable = fs::read_symlink(procPath(pid, "exe"), ec);
    if (!ec) {
        // A replaced or deleted executable keeps its old path with this ending.
        auto text = app.executable.string();
        const std::string deleted = " (deleted)";
        if (text.size() > deleted.size() && text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0)
            app.executable = text.substr(0, text.size() - deleted.size());
        if (auto root = Bundle::bundleRootOf(app.executable.string())) {
            app.bundlePath = *root;
            // The bundle speaks for the process only when the process runs the bundle's own
            // executable: any other program copied into its MacOS folder is not that app.
            const Description description = describedBy(*root);
            if (description.executable == app.executable.filename().string()) app.bundleIdentifier = description.identifier;
        }
    }
    return app;
}

std::optional<std::string> ownSandbox() {
#if defined(ULV_FLAVOR_RELEASE)
    return std::nullopt;
#else
    const char* named = std::getenv(sandboxVariable);
    if (!named || !*named) return std::nullopt;
    return std::string(named);
#endif
}

std::optional<std::string> sandboxOf(pid_t pid) {
    // What the process was started with: a variable it set itself later is not in this file.
    std::ifstream in(procPath(pid, "environ"), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string prefix = std::string(sandboxVariable) + "=";
    std::string entry;
    while (std::getline(in, entry, '\0'))
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
    return std::nullopt;
}

std::vector<RunningApp> runningApps() {
    std::vector<RunningApp> apps;
    const uid_t me = ::getuid();
    const auto sandbox = ownSandbox();
    DIR* dir = ::opendir("/proc");
    if (!dir) return apps;
    std::vector<pid_t> pids;
    while (auto* entry = ::readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (end && *end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    for (pid_t pid : pids) {
        auto uid = ownerOf(pid);
        if (!uid || *uid != me) continue;
        auto app = runningApp(pid);
        if (!app || !app->bundlePath) continue;
        if (sandbox && sandboxOf(pid) != sandbox) continue;
        apps.push_back(std::move(*app));
    }
    return apps;
}

namespace {

// Starts `program` (an open executable) when it is at least 0, else the file at `executable`, which
// is also the program's first argument.
std::variant<pid_t, std::string> launch(int program, const fs::path& executable, const std::vector<std::string>& arguments,
                                        int handed) {
    std::vector<std::string> storage;
    storage.push_back(executable.string());
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // The grandchild reports its pid, then either nothing (exec closed the pipe) or its errno.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::string("a pipe could not be made: ") + std::strerror(errno);
    pid_t middle = ::fork();
    if (middle < 0) {
        int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::string("the process could not be forked: ") + std::strerror(e);
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        ::close(report[0]);
        ::setsid();
        pid_t child = ::fork();
        if (child < 0) {
            int e = errno;
            pid_t none = -1;
            [[maybe_unused]] auto a = ::write(report[1], &none, sizeof none);
            [[maybe_unused]] auto b = ::write(report[1], &e, sizeof e);
            ::_exit(1);
        }
        if (child > 0) {
            [[maybe_unused]] auto a = ::write(report[1], &child, sizeof child);
            ::_exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        closeAboveStandardOnExec();
        if (handed >= 0) {
            // The report pipe and the program may lie where the handed descriptor goes: they move out
            // of the way first.
            if (report[1] == handedDescriptor) report[1] = ::fcntl(report[1], F_DUPFD_CLOEXEC, handedDescriptor + 1);
            if (program == handedDescriptor) program = ::fcntl(program, F_DUPFD_CLOEXEC, handedDescriptor + 1);
            if (handed == handedDescriptor) {
                ::fcntl(handed, F_SETFD, 0);
            } else if (::dup2(handed, handedDescriptor) < 0) {
                int e = errno;
                [[maybe_unused]] auto b = ::write(report[1], &e, sizeof e);
                ::_exit(127);
            }
        }
        // The program open is the one started, whatever its path names by now; it closes on exec.
        if (program >= 0) ::fexecve(program, argv.data(), environ);
        else ::execv(argv[0], argv.data());
        int e = errno;
        [[maybe_unused]] auto b = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t child = -1;
    int error = 0;
    auto readAll = [&](void* into, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            auto r = ::read(report[0], static_cast<char*>(into) + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        return got == n;
    };
    bool gotPid = readAll(&child, sizeof child);
    bool gotError = readAll(&error, sizeof error);
    ::close(report[0]);
    if (!gotPid) return std::string("the process could not be started");
    if (gotError || child < 0)
        return std::string(child < 0 ? "the process could not be forked: " : "the program could not be run: ") +
               std::strerror(error);
    return child;
}

}  // namespace

std::variant<pid_t, std::string> launchDetached(const fs::path& executable, const std::vector<std::string>& arguments,
                                                int handed) {
    return launch(-1, executable, arguments, handed);
}

std::variant<pid_t, std::string> launchOpened(int program, const fs::path& shownAs, const std::vector<std::string>& arguments,
                                              int handed) {
    if (program < 0) return std::string("the program is not open");
    return launch(program, shownAs, arguments, handed);
}

int openEndDescriptor(pid_t pid) {
    if (pid <= 0) return -1;
    return pidfdOpen(pid);
}

std::optional<pid_t> processOfDescriptor(int fd) {
    if (fd < 0) return std::nullopt;
    // Only a process descriptor's record has a "Pid:" line.
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string line;
    while (std::getline(info, line)) {
        if (!line.starts_with("Pid:")) continue;
        long pid = 0;
        const char* start = line.c_str() + 4;
        while (*start == ' ' || *start == '\t') ++start;
        const auto [end, error] = std::from_chars(start, line.c_str() + line.size(), pid);
        if (error != std::errc() || end != line.c_str() + line.size() || pid <= 0) return std::nullopt;
        return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

bool signal(const Identity& identity, int signo) {
    int fd = pidfdOpen(identity.pid);
    if (fd < 0) return false;
    // The pidfd now pins the process; check it is still the one that was identified.
    bool ok = false;
    if (isSameProcess(identity)) ok = ::syscall(SYS_pidfd_send_signal, fd, signo, nullptr, 0) == 0;
    ::close(fd);
    return ok;
}

}  // namespace ulv::Processes
