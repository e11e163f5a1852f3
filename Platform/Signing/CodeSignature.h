// A bundle's seal: Contents/_CodeSignature/CodeResources lists the bundle identifier, the team and
// the SHA-256 of every file, signed with Ed25519. The team is derived from the public key, so a
// seal cannot claim another maker's team; since ten characters are few, who sealed a bundle is
// told by the whole public key, the team text being only what people and formats show.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace ulv::Signing {

using Digest = std::array<std::uint8_t, 32>;
using PublicKey = std::array<std::uint8_t, 32>;

struct Key {
    PublicKey publicKey{};
    std::array<std::uint8_t, 64> secretKey{};
};

// A key from its 32-byte seed, written as 64 hexadecimal digits in a file (a setting, never code).
std::optional<Key> keyFromSeedFile(const std::filesystem::path& file, std::string* problem = nullptr);
// A fresh random seed as 64 hexadecimal digits.
std::string newSeedText();

// The team identifier of a public key: ten characters of A-Z and 2-7.
std::string teamOf(const PublicKey& publicKey);

struct Signature {
    std::string identifier;
    std::string team;
    PublicKey publicKey{};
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
    unexpected,    // a seal that holds, but of another app or maker than expected
    tooLarge,      // more to hash than one check may
};

// The most bytes one check hashes: a bundle whose files hold more is refused unread, so that no
// bundle can hold a check for long.
inline constexpr std::uintmax_t hashLimit = std::uintmax_t{1} << 30;

// Whom a bundle must be sealed by and as; compared with the seal's signed part before any other
// file of the bundle is looked at.
struct Expectation {
    std::string identifier;
    std::string team;
    PublicKey publicKey{};
    bool developerID = false;  // a distribution seal is asked for
};

// The status number a check is reported with in log lines.
int statusNumber(Check check);

// Which file a path named when it was checked.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct Reading {
    Check check = Check::notFound;
    std::optional<Signature> signature;  // set when the check is valid
    std::string detail;                  // what was wrong, for the log
    // When valid: the file each sealed path named as its content was found to be the sealed one.
    std::map<std::string, FileIdentity> sealedFiles;
    // When valid: the bytes of Contents/Info.plist as they were found sealed, unless it holds more
    // than an information file may.
    Plist::Data information;
};

// Verifies a bundle's seal against every file in it.
Reading verify(const std::filesystem::path& bundle);

// Verifies that the bundle is sealed as expected: the seal's signed part first, then, only for the
// expected app and maker, every file. The files' verdict is kept, in memory and for any thread, for as
// long as the kernel reports nothing done to the bundle's folders and files (not even a file opened,
// as one opened for writing may be changed through a mapping unreported) and no file of it was open
// for writing when it was checked; where the kernel cannot watch the bundle or tell its files' writers,
// for as long as its stamp stays the same.
Reading verify(const std::filesystem::path& bundle, const Expectation& expected);
// The same verdict as it is kept, shared rather than copied, for checks that run often.
std::shared_ptr<const Reading> verifyKept(const std::filesystem::path& bundle, const Expectation& expected);

// Whether the bundle's seal is one of the expected app and maker, told from the seal alone: its
// signed part and key are read (and kept while the seal file stays the same), nothing else of the
// bundle is listed or read. `valid` does not yet say that the files are the sealed ones.
Check signerCheck(const std::filesystem::path& bundle, const Expectation& expected);

// What changes with any change to the bundle: the identity, size and modification and change times
// of every file, link and folder in it, the bundle's own folder included. A change time cannot be set
// back, so no change written through a call can hide from it. Given as the 64 hexadecimal digits of
// its digest; empty when the bundle cannot be walked (too deep, or with paths too long, included).
std::string stamp(const std::filesystem::path& bundle);

// Whether a valid signature is the expected app of the expected maker (and a distribution one when asked).
bool meets(const Signature& signature, const Expectation& expected);

// SHA-256 of bytes.
Digest digestOf(std::span<const std::uint8_t> bytes);
// SHA-256 of a file's contents; none when it cannot be read or holds more than `limit` bytes.
std::optional<Digest> hashFile(const std::filesystem::path& file, std::uintmax_t limit = hashLimit);

// The running program's own seal: verified once per process from the bundle that holds
// /proc/self/exe; none when it runs outside a bundle or its bundle is not validly sealed.
const std::optional<Signature>& ownSignature();

inline constexpr const char* sealPath = "Contents/_CodeSignature/CodeResources";

}  // namespace ulv::Signing
