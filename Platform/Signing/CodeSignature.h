// A bundle's seal: Contents/_CodeSignature/CodeResources lists the bundle identifier, the team and
// the SHA-256 of every file, signed with Ed25519. The team is derived from the public key, so a
// seal cannot claim another maker's team.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ulv::Signing {

using Digest = std::array<std::uint8_t, 32>;

struct Key {
    std::array<std::uint8_t, 32> publicKey{};
    std::array<std::uint8_t, 64> secretKey{};
};

// A key from its 32-byte seed, written as 64 hexadecimal digits in a file (a setting, never code).
std::optional<Key> keyFromSeedFile(const std::filesystem::path& file, std::string* problem = nullptr);
// A fresh random seed as 64 hexadecimal digits.
std::string newSeedText();

// The team identifier of a public key: ten characters of A-Z and 2-7.
std::string teamOf(const std::array<std::uint8_t, 32>& publicKey);

struct Signature {
    std::string identifier;
    std::string team;
    bool developerID = false;  // a distribution signature, the counterpart of a Developer ID
    bool runtime = true;       // the hardened-runtime flag
    Plist::Dictionary entitlements;
    std::map<std::string, Digest> files;  // relative path -> SHA-256
};

struct SignOptions {
    bool developerID = false;
    bool runtime = true;
    Plist::Dictionary entitlements;
};

// Seals a bundle in place; gives a problem text on failure.
std::optional<std::string> sign(const std::filesystem::path& bundle, const std::string& identifier, const Key& key,
                                const SignOptions& options = {});

enum class Check {
    valid,
    notFound,      // nothing that could be a bundle lies there
    unsignedCode,  // no seal
    damaged,       // a seal that cannot be read
    badSignature,  // the seal's own signature does not hold, or its team is not its key's
    modified,      // a file was added, removed or changed after sealing
};

// The status number a check is reported with in log lines.
int statusNumber(Check check);

struct Reading {
    Check check = Check::notFound;
    std::optional<Signature> signature;  // set when the check is valid
    std::string detail;                  // what was wrong, for the log
};

// Verifies a bundle's seal against every file in it.
Reading verify(const std::filesystem::path& bundle);

// Whether a valid signature is the given app of the given team (and a distribution one when asked).
bool meets(const Signature& signature, const std::string& identifier, const std::string& team, bool developerID);

// SHA-256 of a file's contents; none when it cannot be read.
std::optional<Digest> hashFile(const std::filesystem::path& file);

// The running program's own seal: verified once per process from the bundle that holds
// /proc/self/exe; none when it runs outside a bundle or its bundle is not validly sealed.
const std::optional<Signature>& ownSignature();

inline constexpr const char* sealPath = "Contents/_CodeSignature/CodeResources";

}  // namespace ulv::Signing
