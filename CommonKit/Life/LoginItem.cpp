// The login item as an XDG autostart entry: written whole in one step, removed to turn it off.
#include "CommonKit/Life/LoginItem.h"

#include "CommonKit/Life/AppInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Places/Places.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::LoginItem {

namespace {

namespace fs = std::filesystem;


std::string trimmed(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(start, end - start + 1));
}

// True when the entry's main group turns it off.
bool isTurnedOff(const std::string& text) {
    std::istringstream lines(text);
    bool inMainGroup = false;
    for (std::string line; std::getline(lines, line);) {
        std::string item = trimmed(line);
        if (item.empty() || item[0] == '#') continue;
        if (item[0] == '[') {
            inMainGroup = item == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        std::size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trimmed(item.substr(0, equals));
        std::string value = trimmed(item.substr(equals + 1));
        if (key == "Hidden" && value == "true") return true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return true;
    }
    return false;
}

std::string reason(int error) { return std::strerror(error); }

std::optional<std::string> writeEntry(const std::string& file, const std::string& text) {
    std::error_code made;
    fs::create_directories(fs::path(file).parent_path(), made);
    if (made) return made.message();
    std::string temporary = file + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return reason(errno);
    std::string_view rest = text;
    int failure = 0;
    while (!rest.empty()) {
        ssize_t written = ::write(descriptor, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure = written < 0 ? errno : EIO;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!failure && ::fchmod(descriptor, 0644) != 0) failure = errno;
    if (::close(descriptor) != 0 && !failure) failure = errno;
    if (!failure && std::rename(temporary.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temporary.c_str());
        return reason(failure);
    }
    return std::nullopt;
}

}  // namespace

bool isOnFor(Status status) { return status == Status::enabled || status == Status::requiresApproval; }

bool needsApprovalFor(Status status) { return status == Status::requiresApproval; }

std::optional<std::string> noteFor(Status status, std::string_view name, std::string_view pane) {
    if (status != Status::requiresApproval) return std::nullopt;
    return "To start " + std::string(name) + " at login, turn it on in " + std::string(pane) + ".";
}

std::string escapedValue(std::string_view value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        case ' ': escaped += i == 0 ? "\\s" : " "; break;  // a leading blank would be trimmed away
        default: escaped += c;
        }
    }
    return escaped;
}

std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Readers undo the string escapes before the quoting, so they are applied last here.
    std::string escaped;
    for (char c : quoted) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string entryText(std::string_view name, std::string_view executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + escapedValue(name) + "\n"
           "Exec=" + execArgument(executable) + "\n"
           "StartupWMClass=" + escapedValue(name) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> entryFile() {
    if (!MainBundle::bundlePath()) return std::nullopt;
    std::optional<std::string> id = MainBundle::identifier();
    if (!id || !Places::isSingleName(*id + ".desktop")) return std::nullopt;
    return Places::autostartFolder() + "/" + *id + ".desktop";
}

Status status() {
    std::optional<std::string> file = entryFile();
    if (!file) return Status::notFound;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return Status::notRegistered;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return isTurnedOff(text) ? Status::notRegistered : Status::enabled;
}

bool isOn() { return isOnFor(status()); }

bool needsApproval() { return needsApprovalFor(status()); }

std::optional<std::string> set(bool on) {
    std::optional<std::string> file = entryFile();
    if (!file) return "The program does not run from an application bundle with an identifier.";
    if (!on) {
        if (::unlink(file->c_str()) != 0 && errno != ENOENT) return reason(errno);
        return std::nullopt;
    }
    std::optional<std::string> executable = MainBundle::executablePath();
    if (!executable) return "The program's own executable could not be found.";
    return writeEntry(*file, entryText(AppInfo::name(), *executable));
}

// An autostart entry is never held for approval, so there is nothing to explain.
std::optional<std::string> note() { return noteFor(status(), AppInfo::name(), ""); }

}  // namespace ulv::LoginItem
