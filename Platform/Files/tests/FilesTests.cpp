// The durable file steps against a real temporary folder: what they leave behind and the reasons
// they give when a step cannot be done.
#include "Platform/Files/Files.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

using namespace ulv;

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FilesTests, ADurableReplacementLeavesOnlyTheNewContent) {
    test::TemporaryFolder folder;
    const std::string path = folder.path() + "/record.json";
    ASSERT_EQ(Files::replaceDurably(path, "[1]"), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(path, "[2]"), std::nullopt);
    EXPECT_EQ(Files::readWhole(path), "[2]");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"record.json"});
}

TEST(FilesTests, ADurableReplacementInAMissingFolderSaysWhyAndLeavesNothing) {
    test::TemporaryFolder folder;
    const auto problem = Files::replaceDurably(folder.path() + "/missing/record.json", "[]");
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, Files::reason(ENOENT));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(FilesTests, FoldersAreMadeWithTheirParentsAndAFileInTheWayIsNamed) {
    test::TemporaryFolder folder;
    EXPECT_EQ(Files::makeFolders(folder.path() + "/a/b/c"), std::nullopt);
    EXPECT_EQ(Files::makeFolders(folder.path() + "/a/b/c"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/a/b/c"));

    ASSERT_EQ(Files::replaceDurably(folder.path() + "/file", "x"), std::nullopt);
    EXPECT_EQ(Files::makeFolders(folder.path() + "/file"), Files::reason(ENOTDIR));
    EXPECT_EQ(Files::makeFolders(folder.path() + "/file/below"), Files::reason(ENOTDIR));
}

TEST(FilesTests, RemovingWhatIsNotThereIsNoFailure) {
    test::TemporaryFolder folder;
    const std::string path = folder.path() + "/record.json";
    EXPECT_EQ(Files::remove(path), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(path, "x"), std::nullopt);
    EXPECT_TRUE(Files::exists(path));
    EXPECT_EQ(Files::remove(path), std::nullopt);
    EXPECT_FALSE(Files::exists(path));
    // A folder is no file to remove.
    EXPECT_TRUE(Files::remove(folder.path()));
}

TEST(FilesTests, AMoveNeverReplacesWhatStandsAtItsTarget) {
    test::TemporaryFolder folder;
    const std::string from = folder.path() + "/parked.json";
    const std::string to = folder.path() + "/aside.json";
    ASSERT_EQ(Files::replaceDurably(from, "new"), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(to, "earlier"), std::nullopt);

    EXPECT_EQ(Files::moveWithoutReplacing(from, to), Files::reason(EEXIST));
    EXPECT_EQ(Files::readWhole(from), "new");
    EXPECT_EQ(Files::readWhole(to), "earlier");

    const std::string free = folder.path() + "/aside-2.json";
    EXPECT_EQ(Files::moveWithoutReplacing(from, free), std::nullopt);
    EXPECT_FALSE(Files::exists(from));
    EXPECT_EQ(Files::readWhole(free), "new");
}

TEST(FilesTests, ANewFileNeverReplacesAnEarlierOne) {
    test::TemporaryFolder folder;
    const std::string path = folder.path() + "/aside.json";
    EXPECT_EQ(Files::writeNew(path, "first"), std::nullopt);
    EXPECT_EQ(Files::writeNew(path, "second"), Files::reason(EEXIST));
    EXPECT_EQ(Files::readWhole(path), "first");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"aside.json"});
}

TEST(FilesTests, APlainReadTakesOnlyAPlainFileWithinItsLimitAndNeverFollowsALink) {
    test::TemporaryFolder folder;
    const std::string dir = folder.path();
    ASSERT_EQ(Files::replaceDurably(dir + "/small", "twelve bytes"), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(dir + "/large", std::string(13, 'x')), std::nullopt);
    std::filesystem::create_symlink("/dev/zero", dir + "/endless");
    std::filesystem::create_symlink(dir + "/small", dir + "/linked");
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder");

    using Kind = Files::PlainRead::Kind;
    struct Case { const char* name; Kind kind; std::string bytes; };
    const Case cases[] = {
        {"small", Kind::read, "twelve bytes"},
        {"large", Kind::tooLarge, ""},
        {"endless", Kind::notPlain, ""},
        {"linked", Kind::notPlain, ""},
        {"pipe", Kind::notPlain, ""},
        {"folder", Kind::notPlain, ""},
        {"absent", Kind::missing, ""},
    };
    for (const Case& c : cases) {
        const Files::PlainRead read = Files::readPlainFile(dir + "/" + c.name, 12);
        EXPECT_EQ(read.kind, c.kind) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
    }
    EXPECT_EQ(Files::readPlainFile("/dev/zero", 12).kind, Kind::notPlain) << "a device named outright";
}

TEST(FilesTests, AnExclusiveLockIsHeldByOneOpenAtATimeUntilItGoes) {
    test::TemporaryFolder folder;
    auto first = std::make_unique<Files::ExclusiveLock>(folder.path());
    EXPECT_TRUE(first->isHeld());
    {
        const Files::ExclusiveLock second(folder.path());
        EXPECT_EQ(second.outcome(), Files::ExclusiveLock::Outcome::heldElsewhere);
    }
    first.reset();
    const Files::ExclusiveLock third(folder.path());
    EXPECT_TRUE(third.isHeld()) << "free again once the first went";

    const Files::ExclusiveLock nowhere(folder.path() + "/absent");
    EXPECT_EQ(nowhere.outcome(), Files::ExclusiveLock::Outcome::failed);
    EXPECT_EQ(nowhere.problem(), Files::reason(ENOENT));
}

TEST(FilesTests, RemovingAFolderTakesEverythingInItButNothingALinkPointsAt) {
    test::TemporaryFolder folder;
    const std::string kept = folder.path() + "/kept";
    std::filesystem::create_directories(kept + "/inner");
    std::ofstream(kept + "/inner/file") << "kept";
    const std::string tree = folder.path() + "/tree";
    std::filesystem::create_directories(tree + "/a/b/.hidden");
    std::ofstream(tree + "/a/b/.hidden/file") << "gone";
    std::filesystem::create_directory_symlink(kept, tree + "/a/link");
    std::filesystem::create_symlink(kept + "/inner/file", tree + "/fileLink");

    EXPECT_EQ(Files::removeFolder(tree), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tree)));
    EXPECT_TRUE(std::filesystem::exists(kept + "/inner/file"));

    // A link standing where the folder should be is left, and so is what it points at.
    std::filesystem::create_directory_symlink(kept, tree);
    EXPECT_EQ(Files::removeFolder(tree), Files::reason(ENOTDIR));
    EXPECT_TRUE(std::filesystem::is_symlink(tree));
    EXPECT_TRUE(std::filesystem::exists(kept + "/inner/file"));
    std::filesystem::remove(tree);
    std::ofstream(tree) << "a file";
    EXPECT_EQ(Files::removeFolder(tree), Files::reason(ENOTDIR));
    EXPECT_EQ(Files::removeFolder(folder.path() + "/missing"), std::nullopt);
}
