// Seals hold exactly while nothing in the bundle changes and name only their own key's team.
#include "Platform/Signing/CodeSignature.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <fstream>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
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
    test::TemporaryFolder t{"ulv-sign"};
    auto a = keyFromSeed(seedA, fs::path(t.path()));
    auto b = keyFromSeed(seedB, fs::path(t.path()));
    auto team = teamOf(a.publicKey);
    EXPECT_EQ(team.size(), 10u);
    EXPECT_EQ(team.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), std::string::npos);
    EXPECT_EQ(team, teamOf(keyFromSeed(seedA, fs::path(t.path())).publicKey));
    EXPECT_NE(team, teamOf(b.publicKey));
}

TEST(CodeSignature, keyFileMustHoldSixtyFourHexDigits) {
    test::TemporaryFolder t{"ulv-sign"};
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
    test::TemporaryFolder t{"ulv-sign"};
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
    EXPECT_EQ(s.publicKey, key.publicKey);
    const auto other = keyFromSeed(seedB, fs::path(t.path()));
    EXPECT_TRUE(meets(s, {"com.quembly.fennic", s.team, key.publicKey, false}));
    EXPECT_FALSE(meets(s, {"com.quembly.fennic", s.team, key.publicKey, true})) << "not a distribution signature";
    EXPECT_FALSE(meets(s, {"com.quembly.orrelan", s.team, key.publicKey, false}));
    EXPECT_FALSE(meets(s, {"com.quembly.fennic", teamOf(other.publicKey), other.publicKey, false}));
    // Ten characters of team are few: a key of the same team text is still another maker.
    EXPECT_FALSE(meets(s, {"com.quembly.fennic", s.team, other.publicKey, false}));
}

// The expected app and maker are compared before any file is hashed, and what may be hashed is bounded,
// so that no bundle holds a check for long; an unchanged bundle is not hashed again.
TEST(CodeSignature, aCheckAgainstAnExpectationHashesOnlyTheExpectedMakersBundleAndOnlyWithinItsBound) {
    test::TemporaryFolder t{"ulv-sign"};
    const fs::path root(t.path());
    const auto ours = keyFromSeed(seedA, root);
    const auto theirs = keyFromSeed(seedB, root);
    const Expectation expected{"com.quembly.fennic", teamOf(ours.publicKey), ours.publicKey, false};
    // Eight GiB that take no room: hashing them would take far longer than any check may.
    auto sparse = [](const fs::path& file) {
        writeFile(file, "");
        fs::resize_file(file, std::uintmax_t{8} << 30);
    };
    struct Case {
        const char* what;
        const Key* key;
        std::function<void(const fs::path&)> change;
        Check expected;
    };
    const std::vector<Case> cases{
        {"ours", &ours, [](const fs::path&) {}, Check::valid},
        {"another maker's with a huge file added", &theirs,
         [&](const fs::path& b) { sparse(b / "Contents/Resources/huge"); }, Check::unexpected},
        {"ours with a huge file added", &ours, [&](const fs::path& b) { sparse(b / "Contents/Resources/huge"); },
         Check::modified},
        {"ours with a sealed file made huge", &ours, [&](const fs::path& b) { sparse(b / "Contents/Resources/MenuBarIcon.svg"); },
         Check::tooLarge},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto bundle = makeBundle(root / std::to_string(n++));
        ASSERT_FALSE(sign(bundle, "com.quembly.fennic", *c.key));
        c.change(bundle);
        auto reading = verify(bundle, expected);
        EXPECT_EQ(reading.check, c.expected) << c.what << ": " << reading.detail;
        EXPECT_EQ(reading.signature.has_value(), c.expected == Check::valid) << c.what;
    }
}

// A verdict is kept only while nothing in the bundle changed: a change time cannot be put back.
TEST(CodeSignature, aKeptVerdictEndsWithAnyChangeToTheBundle) {
    test::TemporaryFolder t{"ulv-sign"};
    const fs::path root(t.path());
    const auto key = keyFromSeed(seedA, root);
    const Expectation expected{"com.quembly.fennic", teamOf(key.publicKey), key.publicKey, false};
    auto rewriteKeepingSizeAndDate = [](const fs::path& file, const std::string& text) {
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(before.st_size));
        int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        ::close(fd);
        timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> changes{
        {"a resource changed", [](const fs::path& b) { writeFile(b / "Contents/Resources/MenuBarIcon.svg", "<svg>x</svg>"); }},
        {"the executable rewritten in place with its size and date put back",
         [&](const fs::path& b) { rewriteKeepingSizeAndDate(b / "Contents/MacOS/Fennic", "PROGRAM BYTES"); }},
    };
    int n = 0;
    for (const auto& [what, change] : changes) {
        auto bundle = makeBundle(root / std::to_string(n++));
        ASSERT_FALSE(sign(bundle, "com.quembly.fennic", key));
        const std::string before = stamp(bundle);
        ASSERT_EQ(verify(bundle, expected).check, Check::valid) << what;
        ASSERT_EQ(verify(bundle, expected).check, Check::valid) << what;
        change(bundle);
        EXPECT_NE(stamp(bundle), before) << what;
        EXPECT_EQ(verify(bundle, expected).check, Check::modified) << what;
    }
    // A folder's change shows too, though the seal lists no folders.
    auto bundle = makeBundle(root / "folders");
    const std::string before = stamp(bundle);
    fs::create_directories(bundle / "Contents/Frameworks");
    EXPECT_NE(stamp(bundle), before);
}

// What no change time need show once a verdict is kept: a write through a mapping, made after the
// check or through one set up before it, a write through another name of the same file, and the
// bundle's path made to name another folder by a renamed parent. Each is found at the next check.
TEST(CodeSignature, aKeptVerdictEndsWithWhatNoChangeTimeShows) {
    test::TemporaryFolder t{"ulv-sign"};
    const fs::path root(t.path());
    const auto key = keyFromSeed(seedA, root);
    const Expectation expected{"com.quembly.fennic", teamOf(key.publicKey), key.publicKey, false};
    // A shared writable mapping of the file, its descriptor closed at once.
    auto map = [](const fs::path& file) {
        int fd = ::open(file.c_str(), O_RDWR);
        EXPECT_GE(fd, 0);
        const auto size = static_cast<std::size_t>(fs::file_size(file));
        void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        EXPECT_NE(at, MAP_FAILED);
        return std::pair{static_cast<char*>(at), size};
    };
    // Left mapped until the bundle was checked again: its end would be reported.
    std::vector<std::pair<char*, std::size_t>> mapped;
    auto writeThrough = [&](std::pair<char*, std::size_t> mapping, const std::string& text) {
        ASSERT_EQ(text.size(), mapping.second);
        std::copy(text.begin(), text.end(), mapping.first);
        mapped.push_back(mapping);
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> before;  // before the first check
        std::function<void(const fs::path&)> change;  // after the verdict was kept
    };
    std::pair<char*, std::size_t> early{};
    const std::vector<Case> cases{
        {"written through a mapping made after the check", [](const fs::path&) {},
         [&](const fs::path& b) { writeThrough(map(b / "Contents/MacOS/Fennic"), "PROGRAM BYTES"); }},
        {"written through a mapping made after the check, and let go", [](const fs::path&) {},
         [&](const fs::path& b) {
             writeThrough(map(b / "Contents/MacOS/Fennic"), "PROGRAM BYTES");
             for (auto [at, size] : mapped) ::munmap(at, size);
             mapped.clear();
         }},
        {"written through a mapping made before the check",
         [&](const fs::path& b) { early = map(b / "Contents/MacOS/Fennic"); },
         [&](const fs::path&) { writeThrough(early, "PROGRAM BYTES"); }},
        {"written through another name of the file",
         [&](const fs::path& b) { fs::create_hard_link(b / "Contents/Resources/MenuBarIcon.svg", b.parent_path() / "icon"); },
         [&](const fs::path& b) {
             std::fstream(b.parent_path() / "icon", std::ios::in | std::ios::out | std::ios::binary) << "<SVG/>";
         }},
        {"its path made to name a changed copy by renaming its parent", [](const fs::path&) {},
         [&](const fs::path& b) {
             // Made apart, without a look at the first: the bundle checked sees nothing done to it.
             const auto parent = b.parent_path();
             auto copy = makeBundle(parent.string() + "-copy");
             ASSERT_FALSE(sign(copy, "com.quembly.fennic", key));
             writeFile(copy / "Contents/Resources/MenuBarIcon.svg", "<SVG/>");
             fs::rename(parent, parent.string() + "-moved");
             fs::rename(parent.string() + "-copy", parent);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto bundle = makeBundle(root / std::to_string(n++));
        ASSERT_FALSE(sign(bundle, "com.quembly.fennic", key));
        c.before(bundle);
        ASSERT_EQ(verify(bundle, expected).check, Check::valid) << c.what;
        ASSERT_EQ(verify(bundle, expected).check, Check::valid) << c.what;
        c.change(bundle);
        EXPECT_EQ(verify(bundle, expected).check, Check::modified) << c.what;
        for (auto [at, size] : mapped) ::munmap(at, size);
        mapped.clear();
    }
    // Only read after the check, or opened for writing and left unwritten, a bundle is still taken;
    // written to through that open afterwards, it is not.
    auto bundle = makeBundle(root / "read");
    ASSERT_FALSE(sign(bundle, "com.quembly.fennic", key));
    ASSERT_EQ(verify(bundle, expected).check, Check::valid);
    std::ifstream(bundle / "Contents/Info.plist").get();
    EXPECT_EQ(verify(bundle, expected).check, Check::valid);
    EXPECT_EQ(verify(bundle, expected).check, Check::valid);
    int writer = ::open((bundle / "Contents/Info.plist").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(verify(bundle, expected).check, Check::valid);
    ASSERT_EQ(::pwrite(writer, "<PLIST/>", 8, 0), 8);
    EXPECT_EQ(verify(bundle, expected).check, Check::modified);
    ::close(writer);
}

// A bundle whose running program opens its own files while it is checked, as a running hub reads its
// carried apps' information, is read once: the verdict found holds for the next check; and a check that
// comes while the first one reads waits for its verdict instead of reading every file again beside it.
TEST(CodeSignature, aVerdictFoundWhileTheBundlesFilesAreOpenedIsKeptAndSharedWithACheckMeanwhile) {
    test::TemporaryFolder t{"ulv-sign"};
    const fs::path root(t.path());
    const auto key = keyFromSeed(seedA, root);
    const Expectation expected{"com.quembly.fennic", teamOf(key.publicKey), key.publicKey, false};
    auto bundle = makeBundle(root);
    // An eighth of a GiB that takes no room, so that reading it takes a while.
    writeFile(bundle / "Contents/Resources/data", "");
    fs::resize_file(bundle / "Contents/Resources/data", std::uintmax_t{128} << 20);
    ASSERT_FALSE(sign(bundle, "com.quembly.fennic", key));

    // Opens its files a few times, at the start of the check.
    std::thread program([&] {
        for (int i = 0; i < 20; ++i) {
            std::ifstream(bundle / "Contents/Info.plist").get();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::shared_ptr<const Reading> meanwhile;
    std::thread other([&] { meanwhile = verifyKept(bundle, expected); });
    const auto first = verifyKept(bundle, expected);
    other.join();
    program.join();
    ASSERT_EQ(first->check, Check::valid) << first->detail;
    EXPECT_EQ(meanwhile, first) << "the check that came meanwhile took the first one's verdict";
    EXPECT_EQ(verifyKept(bundle, expected), first) << "the verdict was kept";
    // Changed afterwards, it is read again.
    writeFile(bundle / "Contents/Resources/MenuBarIcon.svg", "<svg>x</svg>");
    EXPECT_EQ(verifyKept(bundle, expected)->check, Check::modified);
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
        {"a program made to run as its owner", [](const fs::path& b) { ::chmod((b / "Contents/MacOS/Fennic").c_str(), 04755); },
         Check::modified},
        {"a program made to run as its group", [](const fs::path& b) { ::chmod((b / "Contents/MacOS/Fennic").c_str(), 02755); },
         Check::modified},
        {"a file anyone may change", [](const fs::path& b) { ::chmod((b / "Contents/Resources/MenuBarIcon.svg").c_str(), 0666); },
         Check::modified},
        {"a folder anyone may change", [](const fs::path& b) { ::chmod((b / "Contents/Resources").c_str(), 0777); },
         Check::modified},
        {"the bundle's own folder anyone may change", [](const fs::path& b) { ::chmod(b.c_str(), 0777); }, Check::modified},
        {"the seal removed", [](const fs::path& b) { fs::remove(b / sealPath); }, Check::unsignedCode},
        {"the seal garbled", [](const fs::path& b) { writeFile(b / sealPath, "garbage"); }, Check::damaged},
        {"the seal re-signed by another key under the first key's team",
         [](const fs::path& b) {
             // Take the seal apart, put the other key in, keep the team text: the team no longer fits.
             test::TemporaryFolder t{"ulv-sign"};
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
        test::TemporaryFolder t{"ulv-sign"};
        auto bundle = makeBundle(fs::path(t.path()));
        ASSERT_FALSE(sign(bundle, "com.quembly.fennic", keyFromSeed(seedA, fs::path(t.path()))));
        c.change(bundle);
        auto reading = verify(bundle);
        EXPECT_EQ(reading.check, c.expected) << c.what << ": " << reading.detail;
        EXPECT_EQ(reading.signature.has_value(), c.expected == Check::valid) << c.what;
    }
}

TEST(CodeSignature, nothingThereIsNotFoundAndAPlainFolderIsUnsigned) {
    test::TemporaryFolder t{"ulv-sign"};
    EXPECT_EQ(verify(fs::path(t.path()) / "Missing.app").check, Check::notFound);
    auto bundle = makeBundle(fs::path(t.path()));
    EXPECT_EQ(verify(bundle).check, Check::unsignedCode);
}

TEST(CodeSignature, aProgramOutsideABundleHasNoSignatureOfItsOwn) { EXPECT_FALSE(ownSignature()); }
