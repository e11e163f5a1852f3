// Putting a bundle into place on real file systems: what the destination holds after every outcome.
#include "MarrowickKit/Install/BundleCopier.h"

#include "Platform/Files/Files.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/Files.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

const std::string dulmere = "com.quembly.fennic.dev";

using test::treeOf;

class BundleCopierTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(root_ + "/ours.seed") << Signing::newSeedText();
        ours_ = *Signing::keyFromSeedFile(root_ + "/ours.seed");
        std::ofstream(root_ + "/theirs.seed") << Signing::newSeedText();
        theirs_ = *Signing::keyFromSeedFile(root_ + "/theirs.seed");
    }

    // A bundle with a file, a hidden file, an executable, a link inside it and one pointing outside.
    std::string bundle(const std::string& at, const std::string& build) {
        fs::create_directories(at + "/Contents/MacOS");
        fs::create_directories(at + "/Contents/Resources/.hidden");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist(dulmere)}, {"CFBundleExecutable", Plist("Fennic")}};
        std::ofstream(at + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::ofstream(at + "/Contents/MacOS/Fennic") << "build " << build;
        // A program as a build leaves it, which is also how it is installed.
        fs::permissions(at + "/Contents/MacOS/Fennic", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
        std::ofstream(at + "/Contents/Resources/.hidden/note") << build;
        fs::create_symlink("../MacOS/Fennic", at + "/Contents/Resources/program");
        fs::create_symlink(root_ + "/outside", at + "/Contents/Resources/outside");
        return at;
    }
    std::string sealed(const std::string& at, const std::string& build, const Signing::Key& key) {
        bundle(at, build);
        EXPECT_EQ(Signing::sign(at, dulmere, key), std::nullopt);
        return at;
    }
    SuitePeer::Own own(Suite::Flavor flavor = Suite::Flavor::development) const {
        return SuitePeer::Own{Signing::teamOf(ours_.publicKey), false, flavor, ours_.publicKey};
    }
    std::optional<std::string> team() const { return Signing::teamOf(ours_.publicKey); }

    test::TemporaryFolder folder_{"bundle-copier"};
    std::string root_ = folder_.path();
    Signing::Key ours_, theirs_;
};

TEST_F(BundleCopierTest, ANewDestinationGetsItsFolderAndAWholeCopyWithLinksKeptAsLinks) {
    std::ofstream(root_ + "/outside") << "not part of the bundle";
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const std::string destination = root_ + "/Applications/Ulvastra Apps/Dulmere.app";

    BundleCopier::copy(source, destination, dulmere, team(), own());

    EXPECT_EQ(treeOf(destination), treeOf(source));
    EXPECT_TRUE(fs::is_symlink(destination + "/Contents/Resources/outside"));
    EXPECT_EQ(fs::read_symlink(destination + "/Contents/Resources/program"), "../MacOS/Fennic");
    EXPECT_FALSE(fs::exists(fs::symlink_status(BundleCopier::temporaryFor(destination))));
    EXPECT_EQ(BundleCopier::temporaryFor(destination), root_ + "/Applications/Ulvastra Apps/.Dulmere.installing.app");
}

TEST_F(BundleCopierTest, AnExistingDestinationIsReplacedWholeAndALeftoverCopyIsRemovedFirst) {
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const std::string destination = sealed(root_ + "/Apps/Dulmere.app", "1", ours_);
    const std::string leftover = BundleCopier::temporaryFor(destination);
    bundle(leftover, "interrupted");
    std::ofstream(leftover + "/Contents/extra") << "from the earlier copy";

    BundleCopier::copy(source, destination, dulmere, team(), own());

    EXPECT_EQ(treeOf(destination), treeOf(source));
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/Apps"), fs::directory_iterator()), 1);
}

TEST_F(BundleCopierTest, ADestinationThatIsALinkIsReplacedAsALinkAndWhatItPointedAtIsKept) {
    const auto source = bundle(root_ + "/carried/Dulmere.app", "2");
    const auto pointedAt = bundle(root_ + "/elsewhere/Dulmere.app", "1");
    const auto before = treeOf(pointedAt);
    fs::create_directories(root_ + "/Apps");
    const std::string destination = root_ + "/Apps/Dulmere.app";
    fs::create_directory_symlink(pointedAt, destination);

    BundleCopier::copy(source, destination, std::nullopt, team(), own());

    EXPECT_FALSE(fs::is_symlink(destination));
    EXPECT_EQ(treeOf(destination), treeOf(source));
    EXPECT_EQ(treeOf(pointedAt), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/Apps"), fs::directory_iterator()), 1);
}

TEST_F(BundleCopierTest, ALinkWhereTheLeftoverCopyWouldBeIsNeitherFollowedNorReplaced) {
    const auto source = bundle(root_ + "/carried/Dulmere.app", "2");
    const std::string destination = bundle(root_ + "/Apps/Dulmere.app", "1");
    const auto kept = bundle(root_ + "/elsewhere/Kept.app", "kept");
    const auto keptBefore = treeOf(kept);
    const auto before = treeOf(destination);
    fs::create_directory_symlink(kept, BundleCopier::temporaryFor(destination));

    try {
        BundleCopier::copy(source, destination, std::nullopt, team(), own());
        FAIL() << "copied through a link";
    } catch (const BundleCopier::Failure& failure) {
        EXPECT_EQ(failure.kind(), BundleCopier::Failure::Kind::copy);
    }
    EXPECT_EQ(treeOf(kept), keptBefore);
    EXPECT_EQ(treeOf(destination), before);
}

TEST_F(BundleCopierTest, OnlyACopySealedAsExpectedReplacesTheDestination) {
    struct Case {
        const char* what;
        std::string source;
        std::optional<std::string> mustBe;
        std::optional<std::string> team;
        Suite::Flavor flavor;
        std::optional<std::string> refusal;  // none: installed
    };
    const std::string cannotReadOwn = "this app cannot read its own signature, so it can check no one's";
    const Case cases[] = {
        {"sealed by us", sealed(root_ + "/a/Dulmere.app", "ours", ours_), dulmere, team(), Suite::Flavor::release, std::nullopt},
        {"no identifier asked", bundle(root_ + "/b/Dulmere.app", "unsealed"), std::nullopt, team(), Suite::Flavor::release, std::nullopt},
        {"sealed by another maker", sealed(root_ + "/c/Dulmere.app", "theirs", theirs_), dulmere, team(), Suite::Flavor::release,
         "the app's signature doesn't match the one this copy of the suite expects"},
        {"sealed as another app", sealed(root_ + "/d/Dulmere.app", "other", ours_), "com.quembly.orrelan.dev", team(),
         Suite::Flavor::release, "the app's signature doesn't match the one this copy of the suite expects"},
        {"not sealed", bundle(root_ + "/e/Dulmere.app", "unsealed"), dulmere, team(), Suite::Flavor::release, "it isn't signed"},
        {"own team unreadable in a development build", bundle(root_ + "/f/Dulmere.app", "dev"), dulmere, std::nullopt,
         Suite::Flavor::development, std::nullopt},
        {"own team unreadable in a release build", sealed(root_ + "/g/Dulmere.app", "ours", ours_), dulmere, std::nullopt,
         Suite::Flavor::release, cannotReadOwn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string destination = root_ + "/Apps/Dulmere.app";
        fs::remove_all(destination);
        sealed(destination, "installed", ours_);
        const auto before = treeOf(destination);
        std::optional<std::string> refusal;
        try {
            BundleCopier::copy(c.source, destination, c.mustBe, c.team, own(c.flavor));
        } catch (const BundleCopier::Failure& failure) {
            EXPECT_EQ(failure.kind(), BundleCopier::Failure::Kind::signature);
            refusal = failure.text();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(treeOf(destination), c.refusal ? before : treeOf(c.source));
        EXPECT_FALSE(fs::exists(fs::symlink_status(BundleCopier::temporaryFor(destination))));
    }
}

TEST_F(BundleCopierTest, AFolderAnotherUserOwnsOrMayWriteIsNotInstalledInto) {
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string refusal;  // after the folder's path
    };
    std::vector<Case> cases = {
        {"others may write it", [](const std::string& f) { fs::create_directory(f); ::chmod(f.c_str(), 0777); },
         " may be written by others (mode 0777); it is not used"},
        {"its group may write it", [](const std::string& f) { fs::create_directory(f); ::chmod(f.c_str(), 0775); },
         " may be written by others (mode 0775); it is not used"},
        {"it is a link to a folder of ours", [this](const std::string& f) {
             fs::create_directory(root_ + "/elsewhere");
             fs::create_directory_symlink(root_ + "/elsewhere", f);
         }, " is a symbolic link; it is not used"},
    };
    // Only a program run by the administrator can give a folder to another user.
    if (::geteuid() == 0)
        cases.push_back({"another user owns it", [](const std::string& f) {
                             fs::create_directory(f);
                             EXPECT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                         }, " belongs to the user 65534, not to us; it is not used"});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string applications = root_ + "/Applications" + std::to_string(n++);
        fs::create_directory(applications);
        const std::string folder = applications + "/Ulvastra Apps";
        c.make(folder);
        std::optional<std::string> said;
        try {
            BundleCopier::copy(source, folder + "/Dulmere.app", dulmere, team(), own());
        } catch (const BundleCopier::Failure& failure) {
            EXPECT_EQ(failure.kind(), BundleCopier::Failure::Kind::copy);
            said = failure.description();
        }
        EXPECT_EQ(said, "Couldn't copy the app: the folder " + folder + c.refusal);
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/Dulmere.app")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(BundleCopier::temporaryFor(folder + "/Dulmere.app"))));
    }
}

TEST_F(BundleCopierTest, AFolderItMakesIsOursAndClosedToOthersWhateverTheUmask) {
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const mode_t before = ::umask(0);
    const std::string folder = root_ + "/Applications/Ulvastra Apps";
    BundleCopier::copy(source, folder + "/Dulmere.app", dulmere, team(), own());
    ::umask(before);
    struct stat made {};
    ASSERT_EQ(::stat(folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0755u);
}

TEST_F(BundleCopierTest, TheCopyHasTheModesOfAnInstalledBundleWhateverTheSourcesWere) {
    const auto source = bundle(root_ + "/carried/Dulmere.app", "2");
    std::ofstream(source + "/Contents/Resources/runs-as-owner") << "x";
    std::ofstream(source + "/Contents/Resources/anyone-writes") << "x";
    ::chmod((source + "/Contents/Resources/runs-as-owner").c_str(), 04777);
    ::chmod((source + "/Contents/Resources/anyone-writes").c_str(), 0666);
    ::chmod((source + "/Contents/MacOS/Fennic").c_str(), 0700);
    ::chmod((source + "/Contents/Resources").c_str(), 0777);
    const std::string destination = root_ + "/Apps/Dulmere.app";

    BundleCopier::copy(source, destination, std::nullopt, team(), own());

    const std::map<std::string, unsigned> modes{
        {"", 0755}, {"/Contents", 0755}, {"/Contents/Resources", 0755}, {"/Contents/Resources/.hidden", 0755},
        {"/Contents/Info.plist", 0644}, {"/Contents/MacOS/Fennic", 0755}, {"/Contents/Resources/runs-as-owner", 0755},
        {"/Contents/Resources/anyone-writes", 0644}, {"/Contents/Resources/.hidden/note", 0644}};
    for (const auto& [path, mode] : modes) {
        struct stat made {};
        ASSERT_EQ(::lstat((destination + path).c_str(), &made), 0) << path;
        EXPECT_EQ(made.st_mode & 07777, mode) << path;
    }
    EXPECT_TRUE(fs::is_symlink(destination + "/Contents/Resources/program"));
}

// What reached the disk, and in which order, as the copier asks for it.
TEST_F(BundleCopierTest, TheNewTreeIsOnTheDiskBeforeTheExchangeAndTheOldGoesOnlyOnceTheExchangeIs) {
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const std::string destination = sealed(root_ + "/Apps/Dulmere.app", "1", ours_);
    const std::string temporary = BundleCopier::temporaryFor(destination);
    std::vector<std::string> steps;
    auto named = [](int fd) {
        std::error_code error;
        return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
    };
    BundleCopier::Flush flush = [&](int fd) {
        std::string path = named(fd);
        // After the exchange the old bundle lies at the temporary name: it must still be there.
        if (path == root_ + "/Apps" && !steps.empty() && steps.back() == "exchange")
            steps.push_back(fs::exists(temporary + "/Contents/Info.plist") ? "folder flushed, old still there" : "old gone");
        else
            steps.push_back(path);
        return ::fsync(fd);
    };
    BundleCopier::Rename rename = [&](const std::string& from, const std::string& to, unsigned flags) {
        steps.push_back("exchange");
        return BundleCopier::liveRename()(from, to, flags);
    };

    BundleCopier::copy(source, destination, dulmere, team(), own(), rename, flush);

    const auto exchange = std::find(steps.begin(), steps.end(), "exchange");
    ASSERT_NE(exchange, steps.end());
    std::set<std::string> before(steps.begin(), exchange);
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
        if (entry.is_symlink()) continue;
        const std::string was = temporary + entry.path().string().substr(destination.size());
        EXPECT_TRUE(before.contains(was)) << was << " is flushed before the exchange";
    }
    EXPECT_TRUE(before.contains(temporary)) << "the copy's own folder";
    EXPECT_TRUE(before.contains(root_ + "/Apps")) << "the copy's name in its folder";
    EXPECT_EQ(std::vector<std::string>(exchange + 1, steps.end()), std::vector<std::string>{"folder flushed, old still there"});
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

TEST_F(BundleCopierTest, WhileAnotherInstallHoldsTheFolderItsCopyUnderWayIsLeftAloneAndNothingIsInstalled) {
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const std::string folder = root_ + "/Applications/Ulvastra Apps";
    fs::create_directories(folder);
    const std::string destination = folder + "/Dulmere.app";
    // The other program's copy, at the one name a copy is made under.
    const std::string theirs = bundle(BundleCopier::temporaryFor(destination), "theirs");
    const auto before = treeOf(theirs);
    Files::ExclusiveLock other(folder);
    ASSERT_TRUE(other.isHeld());
    std::optional<std::string> said;
    try {
        BundleCopier::copy(source, destination, dulmere, team(), own());
    } catch (const BundleCopier::Failure& failure) {
        said = failure.description();
    }
    EXPECT_EQ(said, "Couldn't copy the app: another install into " + folder + " is under way");
    EXPECT_EQ(treeOf(theirs), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(destination)));
}

// No file system here is sure to refuse the exchange, so the refusal is stood in.
TEST_F(BundleCopierTest, WhereTheExchangeIsRefusedTheOldBundleGoesAsideAndComesBackOnFailure) {
    const auto source = bundle(root_ + "/carried/Dulmere.app", "2");
    const std::string destination = bundle(root_ + "/Apps/Dulmere.app", "1");
    const auto live = BundleCopier::liveRename();
    struct Case {
        const char* what;
        int failingCall;  // the rename after the refused exchange that fails; 0: none
        bool installed;
    };
    for (const Case& c : {Case{"both renames work", 0, true}, Case{"the new bundle cannot go in", 2, false},
                          Case{"the old bundle cannot go aside", 1, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        bundle(destination, "1");
        const auto before = treeOf(destination);
        int calls = 0;
        const BundleCopier::Rename refusing = [&](const std::string& from, const std::string& to, unsigned flags) {
            if (flags & RENAME_EXCHANGE) {
                errno = EINVAL;
                return -1;
            }
            if (++calls == c.failingCall) {
                errno = EIO;
                return -1;
            }
            return live(from, to, flags);
        };
        std::optional<std::string> refusal;
        try {
            BundleCopier::copy(source, destination, std::nullopt, team(), own(), refusing);
        } catch (const BundleCopier::Failure& failure) {
            EXPECT_EQ(failure.kind(), BundleCopier::Failure::Kind::swap);
            refusal = failure.description();
        }
        EXPECT_EQ(refusal.has_value(), !c.installed);
        if (refusal) {
            EXPECT_EQ(*refusal, "Couldn't install the app: " + Files::reason(EIO));
        }
        EXPECT_EQ(treeOf(destination), c.installed ? treeOf(source) : before);
        EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/Apps"), fs::directory_iterator()), 1);
    }
}

TEST_F(BundleCopierTest, ADestinationOnAnotherFileSystemGetsAWholeCopy) {
    struct stat here {}, there {};
    ::stat(root_.c_str(), &here);
    if (::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev) GTEST_SKIP() << "no second file system";
    test::TemporaryFolder other{"bundle-copier", "/dev/shm"};
    const auto source = sealed(root_ + "/carried/Dulmere.app", "2", ours_);
    const std::string destination = sealed(other.path() + "/Apps/Dulmere.app", "1", ours_);

    BundleCopier::copy(source, destination, dulmere, team(), own());

    EXPECT_EQ(treeOf(destination), treeOf(source));
    EXPECT_FALSE(fs::exists(fs::symlink_status(BundleCopier::temporaryFor(destination))));
}

TEST(BundleCopierTexts, EachFailureSaysWhatWentWrongAndOnlyTheSignatureAddsAFullStop) {
    EXPECT_EQ(BundleCopier::Failure::copy("No space left on device").description(), "Couldn't copy the app: No space left on device");
    EXPECT_EQ(BundleCopier::Failure::swap("Permission denied").description(), "Couldn't install the app: Permission denied");
    EXPECT_EQ(BundleCopier::Failure::signature("it isn't signed").description(), "Installation failed because it isn't signed.");
    EXPECT_STREQ(BundleCopier::Failure::signature("it isn't signed").what(), "Installation failed because it isn't signed.");
}

}  // namespace
}  // namespace ulv::marrowick
