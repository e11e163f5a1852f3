// Writing log lines to the journal and the log file, and trimming the file at launch.
#include "CommonKit/Life/Log.h"

#include "CommonCore/Log/LogStamp.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/Files.h"
#include "Platform/Places/Places.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/SystemLog/SystemLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv {

namespace {

struct Writer {
    std::mutex lock;
    bool fileKnown = false;
    std::optional<std::string> file;
    std::string prefix;
    // The log file stays open between lines; it is opened again after the file is changed,
    // trimmed, or removed by another process.
    int descriptor = -1;

    const std::optional<std::string>& currentFile() {
        if (!fileKnown) {
            fileKnown = true;
            if (MainBundle::bundlePath()) file = Log::defaultFile();
        }
        return file;
    }

    void letGo() {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = -1;
    }

    bool isStillLinked() {
        struct stat status {};
        return ::fstat(descriptor, &status) == 0 && status.st_nlink > 0;
    }

    // Appending never truncates, and a missing folder stays missing.
    void append(const std::string& path, std::string_view bytes) {
        if (descriptor >= 0 && !isStillLinked()) letGo();
        if (descriptor < 0) {
            descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (descriptor < 0) return;
        }
        while (!bytes.empty()) {
            ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
};

Writer& writer() {
    static ProcessWide<Writer> once;  // threads may log while the process exits
    return *once;
}

}  // namespace

void log(const LogMessage& message) { Log::write(message); }

namespace Log {

const std::string& subsystem() {
    static const std::string once = [] {
        if (auto id = MainBundle::identifier()) return *id;
        std::string lower = AppInfo::codeName();
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return std::string(Suite::prefix) + "." + lower;
    }();
    return once;
}

const std::string& defaultFile() {
    static const std::string once = Places::logsFolder() + "/" + Suite::logFile(AppInfo::codeName());
    return once;
}

std::string fileLine(std::string_view stamp, std::string_view prefix, std::optional<std::string_view> party,
                     std::string_view marked) {
    std::string line;
    line.reserve(stamp.size() + prefix.size() + marked.size() + (party ? party->size() + 3 : 0) + 2);
    line.append(stamp).append(" ").append(prefix);
    if (party) line.append("[").append(*party).append("] ");
    line.append(marked).append("\n");
    return line;
}

void write(const LogMessage& message, std::optional<std::string_view> party) {
    std::string stamp = LogStamp::text(Date::now());
    const std::string& identifier = subsystem();

    Writer& w = writer();
    std::lock_guard guard(w.lock);
    SystemLog::send(identifier, party ? *party : "App", w.prefix + message.shareable());
    const std::optional<std::string>& path = w.currentFile();
    if (!path) return;
    w.append(*path, fileLine(stamp, w.prefix, party, message.marked()));
}

std::optional<std::string> file() {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    return w.currentFile();
}

void setFile(std::optional<std::string> file) {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    w.fileKnown = true;
    w.file = std::move(file);
    w.letGo();
}

std::string prefix() {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    return w.prefix;
}

void setPrefix(std::string prefix) {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    w.prefix = std::move(prefix);
}

std::optional<std::string> trimmed(std::string_view content, std::size_t limit) { return trimmed(content, content.size(), limit); }

std::optional<std::string> trimmed(std::string_view end, std::uintmax_t size, std::size_t limit) {
    if (size <= limit) return std::nullopt;
    const auto halfSize = static_cast<std::size_t>(std::min<std::uintmax_t>(size / 2, end.size()));
    std::string_view half = end.substr(end.size() - halfSize);
    std::size_t lineFeed = half.find('\n');
    if (lineFeed != std::string_view::npos) half.remove_prefix(lineFeed + 1);
    return std::string(half);
}

void trim(std::size_t limit) {
    Writer& w = writer();
    std::lock_guard guard(w.lock);
    const std::optional<std::string>& path = w.currentFile();
    if (!path) return;
    // Only a plain file is read, and only as much of its end as can be kept: a link to a device, or a
    // file grown without end, costs no more than the limit.
    Files::PlainRead end = Files::readPlainFileEnd(*path, limit);
    if (end.kind != Files::PlainRead::Kind::read) return;
    std::optional<std::string> kept = trimmed(end.bytes, end.size, limit);
    if (!kept) return;
    Files::replaceWhole(*path, *kept);
    w.letGo();
}

}  // namespace Log
}  // namespace ulv
