// Checking a bundle's seal against the suite's expectations, cached by the bundle's stamp.
#include "CommonKit/Link/SuiteSignature.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Places/Places.h"
#include "Platform/Signing/CodeSignature.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace ulv::SuiteSignature {
namespace {

constexpr const char* cannotReadOwn = "this app cannot read its own signature, so it can check no one's";

std::string fileStamp(const std::string& path, bool withInode) {
    struct stat info {};
    double modified = 0;
    long long size = 0, inode = 0;
    if (::stat(path.c_str(), &info) == 0) {
        modified = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        size = static_cast<long long>(info.st_size);
        inode = static_cast<long long>(info.st_ino);
    }
    std::ostringstream out;
    out.precision(17);
    out << modified << "-" << size;
    if (withInode) out << "-" << inode;
    return out.str();
}

struct Checked {
    std::string stamp;
    std::string identifier;           // what the bundle was checked as
    std::optional<std::string> team;  // what the bundle was checked against
    bool developerID = false;
    std::optional<std::string> problem;
};

std::map<std::string, Checked>& checked() {
    static std::map<std::string, Checked> table;
    return table;
}

}  // namespace

const std::optional<std::string>& ownTeam() { return SuitePeer::ownTeam(); }

std::string stamp(const std::string& bundle) {
    auto info = BundleInfo::read(bundle);
    auto mainName = info ? info->stringForKey("CFBundleExecutable") : std::nullopt;
    std::string executable = mainName && Places::isSingleName(*mainName) ? bundle + "/Contents/MacOS/" + *mainName : "";
    return fileStamp(bundle + "/Contents/Info.plist", false) + "/" +
           fileStamp(bundle + "/" + Signing::sealPath, false) + "/" +
           (executable.empty() ? std::string("0-0-0") : fileStamp(executable, true));
}

std::optional<std::string> problem(const std::string& bundle, const std::string& identifier,
                                   const std::optional<std::string>& team, bool developerID, Suite::Flavor flavor) {
    if (!team) {
        if (flavor == Suite::Flavor::release) return cannotReadOwn;
        return std::nullopt;
    }
    if (!SuitePeer::requirement(SuitePeer::Expected{identifier, *team, developerID})) return "its identifier couldn't be verified";
    auto reading = Signing::verify(bundle);
    switch (reading.check) {
        case Signing::Check::valid:
            if (!reading.signature || !Signing::meets(*reading.signature, identifier, *team, developerID))
                return "the app's signature doesn't match the one this copy of the suite expects";
            return std::nullopt;
        case Signing::Check::notFound:
            return "it isn't an app that can be verified";
        case Signing::Check::unsignedCode:
            return "it isn't signed";
        default:
            return "its signature is invalid (" + std::to_string(Signing::statusNumber(reading.check)) + ")";
    }
}

bool isSuites(const std::string& bundle, const std::string& identifier, const SuitePeer::Own& own) {
    MainThread::assertOn();
    auto refuse = [&](const std::string& why) {
        log(LogMessage("not taken as the suite's: ", privately(std::filesystem::path(bundle).filename().string()), ", ", why));
        return false;
    };
    if (!own.team) {
        if (own.flavor == Suite::Flavor::release) return refuse(cannotReadOwn);
        return true;
    }
    const std::string now = stamp(bundle);
    auto& table = checked();
    if (auto it = table.find(bundle); it != table.end() && it->second.stamp == now && it->second.identifier == identifier &&
                                      it->second.team == own.team &&
                                      it->second.developerID == own.isDeveloperID)
        return !it->second.problem;
    auto found = problem(bundle, identifier, own.team, own.isDeveloperID, own.flavor);
    table[bundle] = Checked{now, identifier, own.team, own.isDeveloperID, found};
    if (found) return refuse(*found);
    return true;
}

}  // namespace ulv::SuiteSignature
