// Checking a bundle's seal against the suite's expectations, cached by the bundle's stamp.
#include "CommonKit/Link/SuiteSignature.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Places/Places.h"
#include "Platform/Signing/CodeSignature.h"

#include <filesystem>
#include <map>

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
    auto reading = Signing::verify(bundle, {identifier, *team, publicKey.value_or(Signing::PublicKey{}), developerID});
    switch (reading.check) {
        case Signing::Check::valid:
            return std::nullopt;
        case Signing::Check::unexpected:
            return "the app's signature doesn't match the one this copy of the suite expects";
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
                                      it->second.team == own.team && it->second.developerID == own.isDeveloperID &&
                                      it->second.publicKey == own.publicKey)
        return !it->second.problem;
    auto found = problem(bundle, identifier, own.team, own.isDeveloperID, own.flavor, own.publicKey);
    table[bundle] = Checked{now, identifier, own.team, own.isDeveloperID, own.publicKey, found};
    if (found) return refuse(*found);
    return true;
}

}  // namespace ulv::SuiteSignature
