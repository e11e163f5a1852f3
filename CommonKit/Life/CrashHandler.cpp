// Writing a crash report from a fatal-signal handler, with async-signal-safe calls only.
#include "CommonKit/Life/CrashHandler.h"

#include "CommonKit/Life/AppInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/Files.h"
#include "Platform/MainLoop/SignalStack.h"
#include "Platform/Places/Places.h"
#include "Platform/Runtime/ProcessWide.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace ulv::CrashHandler {

namespace {

constexpr int caught[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// All made before any signal arrives and never changed after, so the handler only reads them.
struct Prepared {
    std::string processName;
    std::vector<std::string> foldersToMake;  // the report folder and its parents, outermost first
    std::string folder;
    std::string headerStart;  // {"app_name":...,"timestamp":"
    std::string headerEnd;    // ",...}\n{"captureTime":"
    std::string bodyMiddle;   // ","procPath":...,"pid":
    std::string bodyEnd;      // }\n
    bool ready = false;
};

Prepared* prepared = nullptr;
std::atomic<bool> handling{false};

std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}


// The GNU build identifier of the program's own image, in lower-case hex: it names the exact build
// that crashed, as a binary's identifier does in a report. Empty when the image carries none.
std::string buildIdentifier() {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            auto& hex = *static_cast<std::string*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_NOTE) continue;
                auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
                const unsigned char* end = at + segment.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    std::size_t nameSize = (note->n_namesz + 3) & ~std::size_t{3};
                    std::size_t descSize = (note->n_descsz + 3) & ~std::size_t{3};
                    const unsigned char* name = at + sizeof(ElfW(Nhdr));
                    const unsigned char* desc = name + nameSize;
                    if (desc + descSize > end) break;
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::equal(name, name + 4, "GNU")) {
                        for (std::size_t b = 0; b < note->n_descsz; ++b) {
                            hex += "0123456789abcdef"[desc[b] >> 4];
                            hex += "0123456789abcdef"[desc[b] & 0xf];
                        }
                        return 1;
                    }
                    at = desc + descSize;
                }
            }
            return 1;  // the first image is the program itself; libraries are not looked at
        },
        &found);
    return found;
}

std::string systemVersion() {
    struct utsname names {};
    if (::uname(&names) != 0) return "Linux";
    return std::string(names.sysname) + " " + names.release;
}

// A small text built on the stack, as the handler may not allocate.
struct Line {
    char bytes[PATH_MAX + 256];
    std::size_t length = 0;

    void add(const char* text, std::size_t count) {
        for (std::size_t i = 0; i < count && length + 1 < sizeof bytes; ++i) bytes[length++] = text[i];
        bytes[length] = '\0';
    }
    void add(const char* text) {
        std::size_t count = 0;
        while (text[count]) ++count;
        add(text, count);
    }
    void add(const std::string& text) { add(text.data(), text.size()); }
    void number(std::uint64_t value, int width = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        while (count < width && count < 24) digits[count++] = '0';
        while (count > 0) add(&digits[--count], 1);
    }
    void hex(std::uintptr_t value) {
        add("0x");
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0 && count < static_cast<int>(sizeof digits));
        while (count > 0) add(&digits[--count], 1);
    }
};

struct Civil {
    std::int64_t year;
    unsigned month, day, hour, minute, second;
};

// The UTC calendar date of a moment, by integer arithmetic only (no time-zone files to read).
Civil civilOf(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned shifted = (5 * dayOfYear + 2) / 153;
    Civil c{};
    c.day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    c.month = shifted < 10 ? shifted + 3 : shifted - 9;
    c.year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (c.month <= 2 ? 1 : 0);
    c.hour = static_cast<unsigned>(rest / 3600);
    c.minute = static_cast<unsigned>(rest % 3600 / 60);
    c.second = static_cast<unsigned>(rest % 60);
    return c;
}

// "yyyy-MM-dd", `between`, then hour, minute and second joined by `timeSeparator`.
void addCivil(Line& line, const Civil& at, const char* between, const char* timeSeparator) {
    line.number(static_cast<std::uint64_t>(at.year), 4);
    line.add("-");
    line.number(at.month, 2);
    line.add("-");
    line.number(at.day, 2);
    line.add(between);
    line.number(at.hour, 2);
    line.add(timeSeparator);
    line.number(at.minute, 2);
    line.add(timeSeparator);
    line.number(at.second, 2);
}

const char* signalName(int signo) {
    switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    }
    return "SIGNAL";
}

// The exception kinds the report format names for these signals.
const char* exceptionType(int signo) {
    switch (signo) {
    case SIGSEGV:
    case SIGBUS: return "EXC_BAD_ACCESS";
    case SIGILL: return "EXC_BAD_INSTRUCTION";
    case SIGFPE: return "EXC_ARITHMETIC";
    case SIGTRAP: return "EXC_BREAKPOINT";
    }
    return "EXC_CRASH";
}

bool writeAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}
bool writeAll(int descriptor, const std::string& text) { return writeAll(descriptor, text.data(), text.size()); }
bool writeAll(int descriptor, const Line& line) { return writeAll(descriptor, line.bytes, line.length); }

// Moves the finished report to its name without ever replacing another report: a second crash
// in the same second gets "-1", "-2", … after the time.
bool publish(const Line& temporary, const Line& stem) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        Line name = stem;
        if (attempt > 0) {
            name.add("-");
            name.number(static_cast<std::uint64_t>(attempt));
        }
        name.add(".ips");
        if (::renameat2(AT_FDCWD, temporary.bytes, AT_FDCWD, name.bytes, RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) continue;
        // A file system without the no-replace rename: a hard link fails as well when the name is taken.
        if (::link(temporary.bytes, name.bytes) == 0) {
            ::unlink(temporary.bytes);
            return true;
        }
        if (errno != EEXIST) break;
    }
    ::unlink(temporary.bytes);
    return false;
}

void writeReport(int signo, const siginfo_t* info) {
    const Prepared& p = *prepared;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Civil at = civilOf(now.tv_sec);
    pid_t pid = ::getpid();

    Line stamp;  // 2026-12-21 04:47:00.12 +0000
    addCivil(stamp, at, " ", ":");
    stamp.add(".");
    stamp.number(static_cast<std::uint64_t>(now.tv_nsec / 10000000), 2);
    stamp.add(" +0000");

    Line variable;  // pid onwards, up to the closing brace
    variable.number(static_cast<std::uint64_t>(pid));
    variable.add(",\"exception\":{\"type\":\"");
    variable.add(exceptionType(signo));
    variable.add("\",\"signal\":\"");
    variable.add(signalName(signo));
    variable.add("\",\"code\":");
    int code = info ? info->si_code : 0;  // negative for a signal sent by a process
    if (code < 0) variable.add("-");
    variable.number(static_cast<std::uint64_t>(code < 0 ? -static_cast<std::int64_t>(code) : code));
    if (info && (signo == SIGSEGV || signo == SIGBUS || signo == SIGILL || signo == SIGFPE)) {
        variable.add(",\"address\":\"");
        variable.hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        variable.add("\"");
    }
    variable.add("}");
    // The main thread is the report's thread 0; a crash on another thread names no index.
    if (::gettid() == pid) variable.add(",\"faultingThread\":0");
    variable.add(",\"crashedThreadID\":");
    variable.number(static_cast<std::uint64_t>(::gettid()));

    for (const std::string& folder : p.foldersToMake) ::mkdir(folder.c_str(), 0700);

    Line temporary;
    temporary.add(p.folder);
    temporary.add("/.");
    temporary.add(p.processName);
    temporary.add("-");
    temporary.number(static_cast<std::uint64_t>(pid));
    temporary.add(".ips.partial");
    int descriptor = ::open(temporary.bytes, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return;
    bool good = writeAll(descriptor, p.headerStart) && writeAll(descriptor, stamp) &&
                writeAll(descriptor, p.headerEnd) && writeAll(descriptor, stamp) &&
                writeAll(descriptor, p.bodyMiddle) && writeAll(descriptor, variable) && writeAll(descriptor, p.bodyEnd);
    good = ::fsync(descriptor) == 0 && good;
    good = ::close(descriptor) == 0 && good;
    if (!good) {
        ::unlink(temporary.bytes);
        return;
    }

    Line stem;  // <process>-2026-12-21-044700
    stem.add(p.folder);
    stem.add("/");
    stem.add(p.processName);
    stem.add("-");
    addCivil(stem, at, "-", "");
    publish(temporary, stem);
}

void onFatalSignal(int signo, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (handling.exchange(true)) {
        // Another thread is writing the report; the signal it re-raises ends this one too.
        for (;;) ::pause();
    }
    if (prepared && prepared->ready) writeReport(signo, info);

    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signo, &fallback, nullptr);
    errno = savedErrno;
    // Blocked while this handler runs: it ends the program as soon as the handler returns. A fault
    // would also come back by itself when the instruction runs again.
    ::raise(signo);
}

void prepare(Prepared* p) {
    p->processName = AppInfo::processName();
    p->folder = Places::diagnosticReportsFolder();
    for (std::size_t slash = p->folder.find('/', 1); slash != std::string::npos; slash = p->folder.find('/', slash + 1))
        p->foldersToMake.push_back(p->folder.substr(0, slash));
    p->foldersToMake.push_back(p->folder);
    // The handler builds paths in fixed buffers; a folder too deep for them writes no report.
    if (p->folder.size() + p->processName.size() + 64 > PATH_MAX) return;

    std::optional<std::string> bundleID = MainBundle::identifier();
    std::optional<std::string> shortVersion = MainBundle::stringForKey("CFBundleShortVersionString");
    std::optional<std::string> build = MainBundle::stringForKey("CFBundleVersion");
    std::string name = jsonText(p->processName);

    p->headerStart = "{\"app_name\":" + name + ",\"name\":" + name + ",\"bug_type\":\"309\"";
    if (bundleID) p->headerStart += ",\"bundleID\":" + jsonText(*bundleID);
    if (shortVersion) p->headerStart += ",\"app_version\":" + jsonText(*shortVersion);
    if (build) p->headerStart += ",\"build_version\":" + jsonText(*build);
    if (std::string binary = buildIdentifier(); !binary.empty()) p->headerStart += ",\"slice_uuid\":" + jsonText(binary);
    p->headerStart += ",\"os_version\":" + jsonText(systemVersion()) + ",\"platform\":\"linux\",\"timestamp\":\"";

    p->headerEnd = "\"}\n{\"captureTime\":\"";

    nlohmann::json bundleInfo = nlohmann::json::object();
    if (bundleID) bundleInfo["CFBundleIdentifier"] = *bundleID;
    if (shortVersion) bundleInfo["CFBundleShortVersionString"] = *shortVersion;
    if (build) bundleInfo["CFBundleVersion"] = *build;
    p->bodyMiddle = "\",\"procName\":" + name + ",\"procPath\":" + jsonText(MainBundle::executablePath().value_or("")) +
                    ",\"bundleInfo\":" + bundleInfo.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                    ",\"is_simulated\":false,\"pid\":";
    p->bodyEnd = "}\n";
    p->ready = true;
}

}  // namespace

void install() {
    if (prepared) return;
    // Both for the rest of the process: a crash while it ends is reported as well.
    static ProcessWide<Prepared> once;
    prepare(once.get());
    // Made now, so that the hub always has a folder to watch for this program's reports.
    Files::makeFolders(once->folder);
    prepared = once.get();
    // Room for the handler even when the fault was a stack overflow; every worker has its own.
    static ProcessWide<SignalStack> mainThreadStack;
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signo : caught) sigaddset(&action.sa_mask, signo);
    for (int signo : caught) ::sigaction(signo, &action, nullptr);
}

}  // namespace ulv::CrashHandler
