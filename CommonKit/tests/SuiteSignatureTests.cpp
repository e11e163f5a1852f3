// The bundle check in development and release, and its cache kept until the bundle's stamp changes.
#include "CommonKit/Link/SuiteSignature.h"

#include "CommonKit/Life/Log.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

namespace fs = std::filesystem;

const std::string fennic = "com.quembly.fennic.dev";
const std::string cannotReadOwn = "this app cannot read its own signature, so it can check no one's";
const std::string mismatch = "the app's signature doesn't match the one this copy of the suite expects";

class SuiteSignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ours_ = keyFrom("ours.seed");
        theirs_ = keyFrom("theirs.seed");
        Log::setFile(root_ + "/test.log");
    }
    void TearDown() override { Log::setFile(std::nullopt); }

    Signing::Key keyFrom(const std::string& name) {
        std::ofstream(root_ + "/" + name) << Signing::newSeedText();
        return *Signing::keyFromSeedFile(root_ + "/" + name);
    }

    std::string bundle(const std::string& name, const std::string& executableText = "first build") {
        std::string app = root_ + "/" + name + ".app";
        fs::create_directories(app + "/Contents/MacOS");
        fs::create_directories(app + "/Contents/Resources");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(fennic)}, {"CFBundleExecutable", Plist("Fennic")}};
        std::ofstream(app + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::ofstream(app + "/Contents/MacOS/Fennic") << executableText;
        std::ofstream(app + "/Contents/Resources/MenuBarIcon.svg") << "<svg/>";
        return app;
    }
    std::string sealed(const std::string& name, const Signing::Key& key, const std::string& identifier = fennic) {
        auto app = bundle(name);
        EXPECT_EQ(Signing::sign(app, identifier, key), std::nullopt);
        return app;
    }
    SuitePeer::Own own(Suite::Flavor flavor, bool team = true) const {
        if (!team) return SuitePeer::Own{std::nullopt, false, flavor, std::nullopt};
        return SuitePeer::Own{Signing::teamOf(ours_.publicKey), false, flavor, ours_.publicKey};
    }
    std::string logText() const {
        return test::contentOf(root_ + "/test.log");
    }
    static void touch(const std::string& path, long seconds) {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    test::TemporaryFolder folder_{"suite-signature"};
    std::string root_ = folder_.path();
    Signing::Key ours_, theirs_;
};

TEST_F(SuiteSignatureTest, ProblemsOfBundlesInEachFlavor) {
    struct Case {
        const char* what;
        std::string bundle;
        std::string identifier;
        std::optional<std::string> problem;
    };
    auto changed = sealed("Changed", ours_);
    std::ofstream(changed + "/Contents/Resources/MenuBarIcon.svg") << "<svg>changed</svg>";
    const std::vector<Case> cases{
        {"ours", sealed("Ours", ours_), fennic, std::nullopt},
        {"unsigned", bundle("Unsigned"), fennic, "it isn't signed"},
        {"another team", sealed("Theirs", theirs_), fennic, mismatch},
        {"another identifier", sealed("Other", ours_, "com.quembly.gorrish.dev"), fennic, mismatch},
        {"changed after sealing", changed, fennic, "its signature is invalid (-67054)"},
        {"nothing there", root_ + "/Missing.app", fennic, "it isn't an app that can be verified"},
        {"unwritable identifier", sealed("Odd", ours_, "com.quembly.odd_one"), "com.quembly.odd_one",
         "its identifier couldn't be verified"},
    };
    const auto team = Signing::teamOf(ours_.publicKey);
    for (const auto& c : cases) {
        for (auto flavor : {Suite::Flavor::development, Suite::Flavor::release}) {
            EXPECT_EQ(SuiteSignature::problem(c.bundle, c.identifier, team, false, flavor, ours_.publicKey), c.problem) << c.what;
            EXPECT_EQ(SuiteSignature::isSuites(c.bundle, c.identifier, own(flavor)), !c.problem) << c.what;
            // Without its own team a development program takes every bundle and a release one none.
            EXPECT_EQ(SuiteSignature::problem(c.bundle, c.identifier, std::nullopt, false, flavor),
                      flavor == Suite::Flavor::release ? std::optional<std::string>(cannotReadOwn) : std::nullopt);
            EXPECT_EQ(SuiteSignature::isSuites(c.bundle, c.identifier, own(flavor, false)),
                      flavor != Suite::Flavor::release)
                << c.what;
        }
    }
}

TEST_F(SuiteSignatureTest, ADistributionSealIsAskedForWhenThisProgramHasOne) {
    auto app = bundle("Plain");
    ASSERT_EQ(Signing::sign(app, fennic, ours_), std::nullopt);
    const auto team = Signing::teamOf(ours_.publicKey);
    EXPECT_EQ(SuiteSignature::problem(app, fennic, team, true, Suite::Flavor::release, ours_.publicKey), mismatch);
    Signing::SignOptions distribution;
    distribution.developerID = true;
    ASSERT_EQ(Signing::sign(app, fennic, ours_, distribution), std::nullopt);
    EXPECT_EQ(SuiteSignature::problem(app, fennic, team, true, Suite::Flavor::release, ours_.publicKey), std::nullopt);
}

TEST_F(SuiteSignatureTest, AnUnchangedBundleKeepsItsAnswerAndItsRefusalIsLoggedOnce) {
    auto app = bundle("Unsigned");
    EXPECT_FALSE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::development)));
    EXPECT_FALSE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::development)));
    const std::string line = "not taken as the suite's: \xE2\x81\xA8Unsigned.app\xE2\x81\xA9, it isn't signed\n";
    auto text = logText();
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(SuiteSignatureTest, ANewInformationDateMakesTheNextCheckLookAgain) {
    auto app = sealed("Ours", ours_);
    touch(app + "/Contents/Info.plist", 1700000000);
    ASSERT_EQ(Signing::sign(app, fennic, ours_), std::nullopt);
    EXPECT_TRUE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::release)));
    // A resource changed after the kept answer: no change keeps it.
    std::ofstream(app + "/Contents/Resources/MenuBarIcon.svg") << "<svg>changed</svg>";
    EXPECT_FALSE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::release)));
    // Sealed again, it is taken again; touched, it is looked at again and still taken.
    ASSERT_EQ(Signing::sign(app, fennic, ours_), std::nullopt);
    EXPECT_TRUE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::release)));
    touch(app + "/Contents/Info.plist", 1700000100);
    EXPECT_TRUE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::release)));
}

// The team's ten characters are the same only through the seam: another key is another maker.
TEST_F(SuiteSignatureTest, ABundleSealedWithAnotherKeyOfTheSameTeamTextIsRefused) {
    auto app = sealed("Theirs", theirs_);
    SuitePeer::Own sameText{Signing::teamOf(theirs_.publicKey), false, Suite::Flavor::release, ours_.publicKey};
    EXPECT_FALSE(SuiteSignature::isSuites(app, fennic, sameText));
    EXPECT_EQ(SuiteSignature::problem(app, fennic, sameText.team, false, Suite::Flavor::release, ours_.publicKey),
              mismatch);
    // Without the key of its own seal, a program takes no bundle as ours.
    EXPECT_EQ(SuiteSignature::problem(app, fennic, sameText.team, false, Suite::Flavor::release, std::nullopt), mismatch);
}

// Another executable after a good check, with the same size and modification time: swapped in by a
// rename (only its inode tells) or rewritten in place (only its change time, which no one can set
// back, tells).
TEST_F(SuiteSignatureTest, AnExecutableSwappedOrRewrittenAfterACheckIsCheckedAgain) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes{
        {"swapped",
         [](const std::string& executable) {
             std::ofstream(executable + ".new") << "other build";
             fs::rename(executable + ".new", executable);
         }},
        {"rewritten in place",
         [](const std::string& executable) {
             std::fstream(executable, std::ios::in | std::ios::out | std::ios::binary) << "FIRST BUILD";
         }},
    };
    for (const auto& [what, change] : changes) {
        auto app = sealed(std::string("Ours ") + what, ours_);
        const std::string executable = app + "/Contents/MacOS/Fennic";
        touch(executable, 1700000000);
        ASSERT_EQ(Signing::sign(app, fennic, ours_), std::nullopt);
        EXPECT_TRUE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::development))) << what;
        change(executable);
        touch(executable, 1700000000);
        EXPECT_FALSE(SuiteSignature::isSuites(app, fennic, own(Suite::Flavor::development))) << what;
    }
    EXPECT_NE(logText().find("its signature is invalid (-67054)"), std::string::npos) << logText();
}

// Folders 900 deep with 200-character names and 2,000 files at the bottom, below `at`: far past any
// path the system takes at once, so it is made one folder at a time.
void plantDeepTree(const std::string& at) {
    const std::string name(200, 'd');
    int folder = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (int level = 0; level < 900; ++level) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0);
        int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        ASSERT_GE(below, 0);
        folder = below;
    }
    for (int i = 0; i < 2000; ++i) {
        const std::string file = std::string(200, 'f') + std::to_string(i);
        int fd = ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    ::close(folder);
}

// Removes what plantDeepTree made, bottom first, as no path names its depths either.
void removeDeepTree(const std::string& at) {
    const std::string name(200, 'd');
    std::vector<int> folders{::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    while (folders.back() >= 0) {
        int below = ::openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (below < 0) break;
        folders.push_back(below);
    }
    for (int i = 0; i < 2000; ++i) ::unlinkat(folders.back(), (std::string(200, 'f') + std::to_string(i)).c_str(), 0);
    for (std::size_t i = folders.size() - 1; i > 0; --i) {
        ::close(folders[i]);
        ::unlinkat(folders[i - 1], name.c_str(), AT_REMOVEDIR);
    }
    ::close(folders.front());
}

TEST_F(SuiteSignatureTest, ADeepBundleIsRefusedBySealOrByTheWalksBoundWithinItsMemory) {
    struct Case {
        const char* what;
        std::string bundle;
        std::string problem;
    };
    auto deepUnsealed = bundle("DeepUnsealed");
    auto deepTheirs = sealed("DeepTheirs", theirs_);
    auto deepOurs = sealed("DeepOurs", ours_);
    const Case cases[] = {
        {"not sealed", deepUnsealed, "it isn't signed"},
        {"sealed by another maker", deepTheirs, mismatch},
        {"sealed by ours, then grown deep", deepOurs, "its signature is invalid (-67054)"},
    };
    for (const auto& c : cases) plantDeepTree(c.bundle + "/Contents/Resources");
    const long before = test::peakMemoryKiB();
    for (const auto& c : cases) {
        EXPECT_FALSE(SuiteSignature::isSuites(c.bundle, fennic, own(Suite::Flavor::release))) << c.what;
        EXPECT_NE(logText().find(c.problem), std::string::npos) << c.what << "\n" << logText();
    }
    // Bound: no more than 64 MiB beyond the program's own peak.
    EXPECT_LT(test::peakMemoryKiB() - before, test::memoryBoundKiB);
    for (const auto& c : cases) removeDeepTree(c.bundle + "/Contents/Resources");
}

}  // namespace
}  // namespace ulv
