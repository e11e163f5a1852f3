// The mount table reader and the volume questions the move and the install ask.
#include "MarrowickKit/Places/Volumes.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace ulv::marrowick::Volumes {

namespace fs = std::filesystem;

namespace {

// mountinfo writes space, tab, line feed and backslash as a backslash and three octal digits.
std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const auto digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                const int value = (digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0');
                if (value < 256) {
                    out += static_cast<char>(value);
                    i += 3;
                    continue;
                }
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const auto end = line.find(' ', at);
        out.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return out;
}

bool number(std::string_view text, unsigned& value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool holds(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return !path.empty() && path.front() == '/';
    if (!path.starts_with(mountPoint)) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::string canonicalOrNearest(const std::string& path) {
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    if (error) return path;
    // weakly_canonical resolves the part that exists and keeps the rest as it is written.
    auto made = fs::weakly_canonical(at, error);
    return error ? at.lexically_normal().string() : made.string();
}

}  // namespace

std::vector<Mount> readMountInfo(std::string_view text) {
    std::vector<Mount> mounts;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto end = text.find('\n', at);
        const auto line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() + 1 : end + 1;
        const auto parts = fields(line);
        // id parent major:minor root mount-point options [optional…] - type source super-options
        if (parts.size() < 9) continue;
        std::size_t dash = 6;
        while (dash < parts.size() && parts[dash] != "-") ++dash;
        if (dash + 2 >= parts.size()) continue;
        Mount mount;
        const auto device = parts[2];
        const auto colon = device.find(':');
        if (colon == std::string_view::npos || !number(device.substr(0, colon), mount.major) ||
            !number(device.substr(colon + 1), mount.minor))
            continue;
        mount.mountPoint = unescaped(parts[4]);
        if (mount.mountPoint.empty() || mount.mountPoint.front() != '/') continue;
        mount.fsType = unescaped(parts[dash + 1]);
        mount.source = unescaped(parts[dash + 2]);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::optional<Mount> mountOf(const std::string& path, const std::vector<Mount>& mounts) {
    const Mount* best = nullptr;
    for (const auto& mount : mounts)
        if (holds(mount.mountPoint, path) && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    return best ? std::optional(*best) : std::nullopt;
}

bool isDiskImage(const Mount& mount, const std::function<bool(const std::string&)>& isFile) {
    if (mount.major == loopMajor || mount.source.starts_with("/dev/loop")) return true;
    return !mount.source.empty() && mount.source.front() == '/' && !mount.source.starts_with("/dev/") &&
           isFile(mount.source);
}

std::optional<Mount> mountOf(const std::string& path) {
    std::ifstream file("/proc/self/mountinfo");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return mountOf(canonicalOrNearest(path), readMountInfo(text.str()));
}

bool isDiskImage(const std::string& path) {
    const auto mount = mountOf(path);
    return mount && isDiskImage(*mount, [](const std::string& source) {
        struct stat status {};
        return ::stat(source.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    });
}

bool isReadOnly(const std::string& path) {
    // The nearest folder that exists stands for a destination not made yet.
    fs::path at = canonicalOrNearest(path);
    std::error_code error;
    while (!at.empty() && !fs::exists(at, error)) at = at.parent_path();
    struct statvfs status {};
    return ::statvfs(at.empty() ? "/" : at.c_str(), &status) == 0 && (status.f_flag & ST_RDONLY);
}

}  // namespace ulv::marrowick::Volumes
