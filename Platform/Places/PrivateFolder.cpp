// Making and checking the private socket folder without following symbolic links.
#include "Platform/Places/PrivateFolder.h"

#include "Platform/Places/Places.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::Places {

namespace {

struct Attempt {
    PrivateFolder outcome;
    // True when the folder could not be made because of where it would go, not because of what is there.
    bool placeUnusable = false;
};

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

PrivateFolder refused(std::string refusal) { return PrivateFolder{std::nullopt, std::move(refusal)}; }

// Accepts the folder at path only when it is a real folder owned by us that neither group nor others
// may write; one just `made` first gets exactly `mode`, whatever the umask took away.
PrivateFolder examine(const std::string& path, bool made, mode_t mode) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return refused("the folder " + path + " is a symbolic link; it is not used");
        if (error == ENOTDIR) return refused(path + " is not a folder; it is not used");
        return refused("the folder " + path + " cannot be opened (" + std::strerror(error) + ")");
    }
    if (made) fchmod(fd, mode);
    struct stat info {};
    int statResult = fstat(fd, &info);
    int error = errno;
    close(fd);
    if (statResult != 0) return refused("the folder " + path + " cannot be examined (" + std::strerror(error) + ")");
    if (info.st_uid != geteuid())
        return refused("the folder " + path + " belongs to the user " + std::to_string(info.st_uid) +
                       ", not to us; it is not used");
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refused("the folder " + path + " may be written by others (mode " + modeText(info.st_mode) +
                       "); it is not used");
    return PrivateFolder{path, {}};
}

Attempt attempt(const std::string& path) {
    bool made = mkdir(path.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        int error = errno;
        bool place = error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM || error == EROFS;
        return {refused("the folder " + path + " cannot be made (" + std::strerror(error) + ")"), place};
    }
    return {examine(path, made, 0700)};
}

}  // namespace

PrivateFolder privateFolder(const std::string& path) { return attempt(path).outcome; }

PrivateFolder ownFolder(const std::string& path, bool make) {
    bool made = make && mkdir(path.c_str(), 0755) == 0;
    if (make && !made && errno != EEXIST) {
        int error = errno;
        return refused("the folder " + path + " cannot be made (" + std::strerror(error) + ")");
    }
    return examine(path, made, 0755);
}

PrivateFolder socketFolder(const Environment& env) {
    if (auto runtime = runtimeFolder(env)) {
        Attempt inRuntime = attempt(*runtime + "/marrowick");
        if (!inRuntime.placeUnusable) return inRuntime.outcome;
    }
    std::string temporary = "/tmp";
    if (auto tmpdir = env.variable("TMPDIR"); tmpdir && tmpdir->starts_with('/')) temporary = *tmpdir;
    while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
    if (temporary == "/") temporary.clear();
    return privateFolder(temporary + "/marrowick-" + std::to_string(geteuid()));
}

}  // namespace ulv::Places
