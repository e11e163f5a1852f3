// Whole-file reads and single-step replacements.
#include "Platform/Files/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ulv::Files {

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

bool replaceWhole(const std::string& path, std::string_view content) {
    std::string temporary = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);  // made with mode 0600
    if (descriptor < 0) return false;
    bool good = true;
    while (good && !content.empty()) {
        ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) good = false;
        else content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(descriptor) != 0) good = false;
    // A failed close can be the first word of a failed write.
    if (::close(descriptor) != 0) good = false;
    if (good && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace ulv::Files
