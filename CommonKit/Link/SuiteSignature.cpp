// Checking a bundle's seal against the suite's expectations, cached by the bundle's stamp.
#include "CommonKit/Link/SuiteSignature.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Places/Places.h"
#include "Platform/Signing/CodeSignature.h"

#include <filesystem>
#include <sys/stat.h>
#include <map>
#include <mutex>

namespace ulv::SuiteSignature {
namespace {

constexpr const char* cannotReadOwn = "this app cannot read its own signature, so it can check no one's";

struct Checked {
    std::string stamp;
    std::string identifier;           // what the bundle was checked as
    std::optional<std::string> team;  // what the bundle was checked against
    bool developerID = false;
    std::optional<Signing::PublicKey> publicKey;
    std::optional<std::string> problem;
};

std::map<std::string, Checked>& checked() {
    static std::map<std::string, Checked> table;
    return table;
}

// The hub checks bundles on its status worker while a launch checks them on the main thread.
std::mutex& checkedLock() {
    static std::mutex lock;
    return lock;
}

// The words a check's outcome is refused with.
std::optional<std::string> problemOf(Signing::Check check) {
    switch (check) {
        case Signing::Check::valid:
            return std::nullopt;
        case Signing::Check::unexpected:
            return "the app's signature doesn't match the one this copy of the suite expects";
        case Signing::Check::notFound:
            return "it isn't an app that can be verified";
        case Signing::Check::unsignedCode:
            return "it isn't signed";
        default:
            return "its signature is invalid (" + std::to_string(Signing::statusNumber(check)) + ")";
    }
}

// What changes with the seal and the information, as each is found (identity, size and times): a
// refusal by the seal's signer alone is kept under it, as no other file of the bundle was looked at.
std::string sealStamp(const std::string& bundle) {
    std::string out = "seal";
    for (const char* file : {"Contents/Info.plist", Signing::sealPath}) {
        struct stat info {};
        if (::lstat((bundle + "/" + file).c_str(), &info) != 0) info = {};
        out += "|" + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
               std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
    }
    return out;
}

}  // namespace

const std::optional<std::string>& ownTeam() { return SuitePeer::ownTeam(); }

std::string stamp(const std::string& bundle) { return Signing::stamp(bundle); }

std::optional<std::string> problem(const std::string& bundle, const std::string& identifier,
                                   const std::optional<std::string>& team, bool developerID, Suite::Flavor flavor,
                                   const std::optional<Signing::PublicKey>& publicKey) {
    if (!team) {
        if (flavor == Suite::Flavor::release) return cannotReadOwn;
        return std::nullopt;
    }
    if (!SuitePeer::requirement(SuitePeer::Expected{identifier, *team, developerID, std::nullopt})) return "its identifier couldn't be verified";
    // No key matches the zero key: without one, no bundle is taken as ours.
    return problemOf(Signing::verify(bundle, {identifier, *team, publicKey.value_or(Signing::PublicKey{}), developerID}).check);
}

bool isSuites(const std::string& bundle, const std::string& identifier, const SuitePeer::Own& own) {
    auto refuse = [&](const std::string& why) {
        log(LogMessage("not taken as the suite's: ", privately(std::filesystem::path(bundle).filename().string()), ", ", why));
        return false;
    };
    if (!own.team) {
        if (own.flavor == Suite::Flavor::release) return refuse(cannotReadOwn);
        return true;
    }
    // Held through the check, so that two threads asking of one bundle check it once.
    const std::lock_guard hold(checkedLock());
    auto& table = checked();
    auto kept = [&](const std::string& now) {
        auto it = table.find(bundle);
        return it != table.end() && it->second.stamp == now && it->second.identifier == identifier &&
                       it->second.team == own.team && it->second.developerID == own.isDeveloperID &&
                       it->second.publicKey == own.publicKey
                   ? &it->second
                   : nullptr;
    };
    // The seal's signer first: a bundle not sealed as ours is refused before anything else in it is
    // listed, so that no bundle, however deep or wide, costs more than reading its seal.
    const Signing::Expectation expected{identifier, *own.team, own.publicKey.value_or(Signing::PublicKey{}), own.isDeveloperID};
    if (auto signer = Signing::signerCheck(bundle, expected); signer != Signing::Check::valid) {
        const std::string now = sealStamp(bundle);
        if (const Checked* found = kept(now)) return !found->problem;
        auto found = problemOf(signer);
        table[bundle] = Checked{now, identifier, own.team, own.isDeveloperID, own.publicKey, found};
        return refuse(*found);
    }
    const std::string now = stamp(bundle);
    if (const Checked* found = kept(now)) return !found->problem;
    auto found = problem(bundle, identifier, own.team, own.isDeveloperID, own.flavor, own.publicKey);
    table[bundle] = Checked{now, identifier, own.team, own.isDeveloperID, own.publicKey, found};
    if (found) return refuse(*found);
    return true;
}

}  // namespace ulv::SuiteSignature
