// Seals hold exactly while nothing in the bundle changes and name only their own key's team.
#include "Platform/Signing/CodeSignature.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ulv;
using namespace ulv::Signing;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

fs::path makeBundle(const fs::path& folder) {
    auto bundle = folder / "Dulmere.app";
    writeFile(bundle / "Contents/Info.plist", "<plist/>");
    writeFile(bundle / "Contents/MacOS/Fennic", "program bytes");
    writeFile(bundle / "Contents/Resources/MenuBarIcon.svg", "<svg/>");
    return bundle;
}

Key keyFromSeed(const std::string& hex, const fs::path& folder) {
    auto file = folder / "seed";
    writeFile(file, hex + "\n");
    auto key = keyFromSeedFile(file);
    EXPECT_TRUE(key);
    return *key;
}

const std::string seedA(64, 'a');
const std::string seedB(64, 'b');

}  // namespace

TEST(CodeSignature, teamIsTenBase32CharactersDerivedFromTheKey) {
    TemporaryFolder t{"ulv-sign"};
    auto a = keyFromSeed(seedA, fs::path(t.path()));
    auto b = keyFromSeed(seedB, fs::path(t.path()));
    auto team = teamOf(a.publicKey);
    EXPECT_EQ(team.size(), 10u);
    EXPECT_EQ(team.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::string::npos);
    EXPECT_EQ(team, teamOf(keyFromSeed(seedA, fs::path(t.path())).publicKey));
    EXPECT_NE(team, teamOf(b.publicKey));
}

TEST(CodeSignature, keyFileMustHoldSixtyFourHexDigits) {
    TemporaryFolder t{"ulv-sign"};
    for (std::string bad : {std::string(""), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'g')}) {
        writeFile(fs::path(t.path()) / "seed", bad);
        std::string problem;
        EXPECT_FALSE(keyFromSeedFile(fs::path(t.path()) / "seed", &problem)) << bad;
        EXPECT_FALSE(problem.empty());
    }
    EXPECT_FALSE(keyFromSeedFile(fs::path(t.path()) / "missing"));
    EXPECT_EQ(newSeedText().size(), 64u);
    EXPECT_NE(newSeedText(), newSeedText());
}

TEST(CodeSignature, aSealedBundleVerifiesWithItsIdentifierAndTeam) {
    TemporaryFolder t{"ulv-sign"};
    auto key = keyFromSeed(seedA, fs::path(t.path()));
    auto bundle = makeBundle(fs::path(t.path()));
    ASSERT_FALSE(sign(bundle, "com.quembly.fennic", key));
    auto reading = verify(bundle);
    ASSERT_EQ(reading.check, Check::valid) << reading.detail;
    const auto& s = *reading.signature;
    EXPECT_EQ(s.identifier, "com.quembly.fennic");
    EXPECT_EQ(s.team, teamOf(key.publicKey));
    EXPECT_TRUE(s.runtime);
    EXPECT_FALSE(s.developerID);
    EXPECT_EQ(s.files.size(), 3u);
    EXPECT_TRUE(meets(s, "com.quembly.fennic", s.team, false));
    EXPECT_FALSE(meets(s, "com.quembly.fennic", s.team, true)) << "not a distribution signature";
    EXPECT_FALSE(meets(s, "com.quembly.orrelan", s.team, false));
    EXPECT_FALSE(meets(s, "com.quembly.fennic", teamOf(keyFromSeed(seedB, fs::path(t.path())).publicKey), false));
}

TEST(CodeSignature, everyChangeAfterSealingIsFound) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        Check expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&) {}, Check::valid},
        {"a file changed", [](const fs::path& b) { writeFile(b / "Contents/MacOS/Fennic", "other bytes"); }, Check::modified},
        {"a file added", [](const fs::path& b) { writeFile(b / "Contents/Resources/extra", "x"); }, Check::modified},
        {"a file removed", [](const fs::path& b) { fs::remove(b / "Contents/Resources/MenuBarIcon.svg"); }, Check::modified},
        {"a file swapped for a link",
         [](const fs::path& b) {
             fs::remove(b / "Contents/Info.plist");
             fs::create_symlink("/etc/passwd", b / "Contents/Info.plist");
         },
         Check::modified},
        {"the seal removed", [](const fs::path& b) { fs::remove(b / sealPath); }, Check::unsignedCode},
        {"the seal garbled", [](const fs::path& b) { writeFile(b / sealPath, "garbage"); }, Check::damaged},
        {"the seal re-signed by another key under the first key's team",
         [](const fs::path& b) {
             // Take the seal apart, put the other key in, keep the team text: the team no longer fits.
             TemporaryFolder t{"ulv-sign"};
             auto other = keyFromSeed(seedB, fs::path(t.path()));
             std::ifstream in(b / sealPath, std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             auto seal = PropertyList::read(bytes);
             auto payload = PropertyList::read(std::span<const std::uint8_t>(*seal->find("payload")->asData()));
             auto dict = *payload->asDictionary();
             dict["publicKey"] = Plist(Plist::Data(other.publicKey.begin(), other.publicKey.end()));
             auto payloadBytes = PropertyList::writeBinary(Plist(dict));
             std::array<std::uint8_t, 64> sig{};
             crypto_sign_detached(sig.data(), nullptr, payloadBytes.data(), payloadBytes.size(), other.secretKey.data());
             auto out = PropertyList::writeBinary(Plist(Plist::Dictionary{
                 {"payload", Plist(payloadBytes)}, {"signature", Plist(Plist::Data(sig.begin(), sig.end()))}}));
             writeFile(b / sealPath, std::string(out.begin(), out.end()));
         },
         Check::badSignature},
    };
    for (const auto& c : cases) {
        TemporaryFolder t{"ulv-sign"};
        auto bundle = makeBundle(fs::path(t.path()));
        ASSERT_FALSE(sign(bundle, "com.quembly.fennic", keyFromSeed(seedA, fs::path(t.path()))));
        c.change(bundle);
        auto reading = verify(bundle);
        EXPECT_EQ(reading.check, c.expected) << c.what << ": " << reading.detail;
        EXPECT_EQ(reading.signature.has_value(), c.expected == Check::valid) << c.what;
    }
}

TEST(CodeSignature, nothingThereIsNotFoundAndAPlainFolderIsUnsigned) {
    TemporaryFolder t{"ulv-sign"};
    EXPECT_EQ(verify(fs::path(t.path()) / "Missing.app").check, Check::notFound);
    auto bundle = makeBundle(fs::path(t.path()));
    EXPECT_EQ(verify(bundle).check, Check::unsignedCode);
}

TEST(CodeSignature, aProgramOutsideABundleHasNoSignatureOfItsOwn) { EXPECT_FALSE(ownSignature()); }
