// The checked start of a suite bundle: open the program, check the seal, start what is open.
#include "CommonKit/Life/SuiteLaunch.h"

#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Link/SuiteSignature.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Signing/CodeSignature.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::SuiteLaunch {

namespace {

constexpr const char* notTheSuites = "it is not sealed as the suite's";

class Opened {
public:
    explicit Opened(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY)) {}
    ~Opened() {
        if (fd_ >= 0) ::close(fd_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::variant<pid_t, std::string> start(const std::string& bundle, const std::string& identifier,
                                       const std::vector<std::string>& arguments, int handed, const SuitePeer::Own& own) {
    const auto executable = InstalledApps::executable(bundle);
    if (!executable) return std::string("its bundle names no program to start");
    // Opened first: whatever the checks below find holds for this file, not for whatever the path
    // names by the time the program starts.
    Opened program(*executable);
    struct stat info {};
    if (program.get() < 0 || ::fstat(program.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::string("its program cannot be opened");
    if (!SuiteSignature::isSuites(bundle, identifier, own)) return std::string(notTheSuites);
    if (own.team) {
        const auto reading = Signing::verify(bundle, {identifier, *own.team, own.publicKey.value_or(Signing::PublicKey{}), own.isDeveloperID});
        const auto relative = std::filesystem::path(*executable).lexically_relative(bundle).generic_string();
        const auto sealed = reading.sealedFiles.find(relative);
        if (reading.check != Signing::Check::valid || sealed == reading.sealedFiles.end() ||
            sealed->second != Signing::FileIdentity{info.st_dev, info.st_ino}) {
            log(LogMessage("not started: ", privately(std::filesystem::path(bundle).filename().string()),
                           ", its program is not the one its seal lists"));
            return std::string(notTheSuites);
        }
    }
    return Processes::launchOpened(program.get(), *executable, arguments, handed);
}

}  // namespace ulv::SuiteLaunch
