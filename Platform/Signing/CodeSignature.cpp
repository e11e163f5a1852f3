// Sealing and verifying bundles with SHA-256 and Ed25519.
#include "Platform/Signing/CodeSignature.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/PropertyList/PropertyList.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace ulv::Signing {
namespace fs = std::filesystem;
namespace {

// Bounds on what a verification will walk, so a hostile bundle cannot make it run without end.
constexpr std::size_t maxFiles = 200000;
constexpr std::uintmax_t maxSealBytes = 64u << 20;

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::array<std::uint8_t, 32>> seedFromHex(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
               text.end());
    if (text.size() != 64) return std::nullopt;
    std::array<std::uint8_t, 32> seed{};
    std::size_t length = 0;
    if (sodium_hex2bin(seed.data(), seed.size(), text.data(), text.size(), nullptr, &length, nullptr) != 0 ||
        length != seed.size())
        return std::nullopt;
    return seed;
}

Plist::Data bytesOf(const std::uint8_t* p, std::size_t n) { return Plist::Data(p, p + n); }

std::string relativeText(const fs::path& root, const fs::path& p) { return p.lexically_relative(root).generic_string(); }

// Every file the seal covers, with its digest; a symbolic link is sealed by its target text.
// None (with a detail) when the bundle holds something that cannot be sealed.
std::optional<std::map<std::string, Digest>> digestsOf(const fs::path& bundle, std::string& detail) {
    std::map<std::string, Digest> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(bundle, fs::directory_options::none, ec), end;
    if (ec) {
        detail = "its folder cannot be read";
        return std::nullopt;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            detail = "its folder cannot be read";
            return std::nullopt;
        }
        const auto& entry = *it;
        auto rel = relativeText(bundle, entry.path());
        if (rel == sealPath) continue;
        auto status = entry.symlink_status(ec);
        if (ec) {
            detail = "a file cannot be read";
            return std::nullopt;
        }
        if (files.size() >= maxFiles) {
            detail = "it holds too many files";
            return std::nullopt;
        }
        if (fs::is_symlink(status)) {
            auto target = fs::read_symlink(entry.path(), ec).string();
            if (ec) {
                detail = "a link cannot be read";
                return std::nullopt;
            }
            std::string text = "link:" + target;
            Digest d{};
            crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
            files[rel] = d;
        } else if (fs::is_regular_file(status)) {
            auto d = hashFile(entry.path());
            if (!d) {
                detail = "a file cannot be read";
                return std::nullopt;
            }
            files[rel] = *d;
        } else if (!fs::is_directory(status)) {
            detail = "it holds something that is neither a file, a link nor a folder";
            return std::nullopt;
        }
    }
    return files;
}

std::optional<Plist::Data> readFile(const fs::path& file, std::uintmax_t limit) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Plist::Data bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<Key> keyFromSeedFile(const fs::path& file, std::string* problem) {
    auto fail = [&](const char* why) -> std::optional<Key> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (!sodiumReady()) return fail("the crypto library could not start");
    auto bytes = readFile(file, 4096);
    if (!bytes) return fail("the key file cannot be read");
    auto seed = seedFromHex(std::string(bytes->begin(), bytes->end()));
    if (!seed) return fail("the key file does not hold 64 hexadecimal digits");
    Key key;
    crypto_sign_seed_keypair(key.publicKey.data(), key.secretKey.data(), seed->data());
    sodium_memzero(seed->data(), seed->size());
    return key;
}

std::string newSeedText() {
    sodiumReady();
    std::array<std::uint8_t, 32> seed{};
    randombytes_buf(seed.data(), seed.size());
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, seed.data(), seed.size());
    sodium_memzero(seed.data(), seed.size());
    return hex;
}

std::string teamOf(const std::array<std::uint8_t, 32>& publicKey) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    Digest d{};
    crypto_hash_sha256(d.data(), publicKey.data(), publicKey.size());
    // Ten base-32 digits: the first 50 bits of the digest.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | d[static_cast<std::size_t>(i)];
    std::string team;
    for (int i = 0; i < 10; ++i) team += alphabet[(bits >> (59 - 5 * i)) & 31];
    return team;
}

std::optional<Digest> hashFile(const fs::path& file) {
    if (!sodiumReady()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        auto n = in.gcount();
        if (n > 0) crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buffer), static_cast<unsigned long long>(n));
    }
    if (in.bad()) return std::nullopt;
    Digest d{};
    crypto_hash_sha256_final(&state, d.data());
    return d;
}

std::optional<std::string> sign(const fs::path& bundle, const std::string& identifier, const Key& key,
                                const SignOptions& options) {
    if (!sodiumReady()) return "the crypto library could not start";
    std::error_code ec;
    if (!fs::is_directory(bundle / "Contents", ec)) return "it is not a bundle";
    std::string detail;
    auto files = digestsOf(bundle, detail);
    if (!files) return detail;

    Plist::Dictionary listed;
    for (const auto& [path, digest] : *files) listed[path] = Plist(bytesOf(digest.data(), digest.size()));
    Plist::Dictionary payload{
        {"format", Plist(1)},
        {"identifier", Plist(identifier)},
        {"team", Plist(teamOf(key.publicKey))},
        {"publicKey", Plist(bytesOf(key.publicKey.data(), key.publicKey.size()))},
        {"developerID", Plist(options.developerID)},
        {"runtime", Plist(options.runtime)},
        {"entitlements", Plist(options.entitlements)},
        {"files", Plist(std::move(listed))},
    };
    auto payloadBytes = PropertyList::writeBinary(Plist(std::move(payload)));
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, payloadBytes.data(), payloadBytes.size(), key.secretKey.data());
    auto seal = PropertyList::writeBinary(Plist(Plist::Dictionary{
        {"payload", Plist(std::move(payloadBytes))},
        {"signature", Plist(bytesOf(signature.data(), signature.size()))},
    }));

    fs::create_directories(bundle / "Contents/_CodeSignature", ec);
    if (ec) return "its signature folder cannot be made";
    auto target = bundle / sealPath;
    auto temp = target;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seal.data()), static_cast<std::streamsize>(seal.size()));
        if (!out) return "its seal cannot be written";
    }
    fs::rename(temp, target, ec);
    if (ec) return "its seal cannot be put in place";
    return std::nullopt;
}

int statusNumber(Check check) {
    switch (check) {
        case Check::valid: return 0;
        case Check::unsignedCode: return -67062;
        case Check::notFound: return -67068;
        case Check::damaged: return -67061;
        case Check::badSignature: return -67030;
        case Check::modified: return -67054;
    }
    return -1;
}

Reading verify(const fs::path& bundle) {
    Reading r;
    std::error_code ec;
    if (!fs::is_directory(bundle / "Contents", ec)) {
        r.check = Check::notFound;
        r.detail = "it is not a bundle";
        return r;
    }
    auto sealFile = bundle / sealPath;
    if (!fs::exists(fs::symlink_status(sealFile, ec))) {
        r.check = Check::unsignedCode;
        r.detail = "it has no seal";
        return r;
    }
    auto damaged = [&](const char* why) {
        r.check = Check::damaged;
        r.detail = why;
        return r;
    };
    if (!sodiumReady()) return damaged("the crypto library could not start");
    if (fs::is_symlink(fs::symlink_status(sealFile, ec))) return damaged("its seal is a link");
    auto sealBytes = readFile(sealFile, maxSealBytes);
    if (!sealBytes) return damaged("its seal cannot be read");
    auto seal = PropertyList::read(std::span<const std::uint8_t>(*sealBytes));
    const Plist* payloadItem = seal ? seal->find("payload") : nullptr;
    const Plist* signatureItem = seal ? seal->find("signature") : nullptr;
    if (!payloadItem || !payloadItem->asData() || !signatureItem || !signatureItem->asData())
        return damaged("its seal is not in the expected form");
    const auto& payloadBytes = *payloadItem->asData();
    const auto& signatureBytes = *signatureItem->asData();
    auto payload = PropertyList::read(std::span<const std::uint8_t>(payloadBytes));
    if (!payload || !payload->isDictionary()) return damaged("its seal's contents are not in the expected form");

    auto text = [&](const char* k) { auto* v = payload->find(k); return v ? v->asText() : nullptr; };
    auto flag = [&](const char* k) { auto* v = payload->find(k); return v ? v->asBoolean() : nullptr; };
    const auto* identifier = text("identifier");
    const auto* team = text("team");
    const auto* publicKeyItem = payload->find("publicKey");
    const auto* filesItem = payload->find("files");
    const auto* developerID = flag("developerID");
    const auto* runtime = flag("runtime");
    const auto* entitlements = payload->find("entitlements");
    if (!identifier || !team || !publicKeyItem || !publicKeyItem->asData() || publicKeyItem->asData()->size() != 32 ||
        !filesItem || !filesItem->asDictionary() || !developerID || !runtime)
        return damaged("its seal lacks a part");

    std::array<std::uint8_t, 32> publicKey{};
    std::copy(publicKeyItem->asData()->begin(), publicKeyItem->asData()->end(), publicKey.begin());
    if (signatureBytes.size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(signatureBytes.data(), payloadBytes.data(), payloadBytes.size(), publicKey.data()) != 0) {
        r.check = Check::badSignature;
        r.detail = "its seal's signature does not hold";
        return r;
    }
    if (*team != teamOf(publicKey)) {
        r.check = Check::badSignature;
        r.detail = "its seal names a team that is not its key's";
        return r;
    }

    Signature s;
    s.identifier = *identifier;
    s.team = *team;
    s.developerID = *developerID;
    s.runtime = *runtime;
    if (entitlements && entitlements->asDictionary()) s.entitlements = *entitlements->asDictionary();
    for (const auto& [path, digest] : *filesItem->asDictionary()) {
        const auto* d = digest.asData();
        if (!d || d->size() != 32) return damaged("its seal lists a file without a digest");
        Digest copy{};
        std::copy(d->begin(), d->end(), copy.begin());
        s.files[path] = copy;
    }

    std::string detail;
    auto present = digestsOf(bundle, detail);
    if (!present) {
        r.check = Check::modified;
        r.detail = detail;
        return r;
    }
    if (*present != s.files) {
        r.check = Check::modified;
        for (const auto& [path, digest] : *present) {
            auto it = s.files.find(path);
            if (it == s.files.end()) { r.detail = "a file was added after sealing"; break; }
            if (it->second != digest) { r.detail = "a file was changed after sealing"; break; }
        }
        if (r.detail.empty()) r.detail = "a file was removed after sealing";
        return r;
    }
    r.check = Check::valid;
    r.signature = std::move(s);
    return r;
}

bool meets(const Signature& signature, const std::string& identifier, const std::string& team, bool developerID) {
    return signature.identifier == identifier && signature.team == team && (!developerID || signature.developerID);
}

const std::optional<Signature>& ownSignature() {
    static const std::optional<Signature> own = [] () -> std::optional<Signature> {
        std::error_code ec;
        auto exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::nullopt;
        auto root = Bundle::bundleRootOf(exe.string());
        if (!root) return std::nullopt;
        fs::path bundle = *root;
        auto reading = verify(bundle);
        if (reading.check != Check::valid) return std::nullopt;
        // The image that runs must be the one sealed, not a file swapped in since.
        auto running = hashFile("/proc/self/exe");
        auto sealed = reading.signature->files.find(relativeText(bundle, exe));
        if (!running || sealed == reading.signature->files.end() || sealed->second != *running) return std::nullopt;
        return reading.signature;
    }();
    return own;
}

}  // namespace ulv::Signing
