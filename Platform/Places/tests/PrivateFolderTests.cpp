// The socket folder: made 0700 when missing, refused when it is not ours alone, never silently changed.
#include "Platform/Places/PrivateFolder.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace ulv::Places {
namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode;
}

TEST(SocketFolder, IsMadeWithMode0700WhenMissing) {
    test::TemporaryFolder root{"sockets"};
    mode_t old = umask(0);
    PrivateFolder folder = socketFolder(Environment::fromTable({{"HOME", root.path()}, {"XDG_RUNTIME_DIR", root.path()}}));
    umask(old);
    ASSERT_EQ(folder.path, root.path() + "/marrowick") << folder.refusal;
    EXPECT_TRUE(S_ISDIR(modeOf(*folder.path)));
    EXPECT_EQ(modeOf(*folder.path) & 07777, 0700u);
}

TEST(SocketFolder, OfOursWithMode0700IsKept) {
    test::TemporaryFolder root{"sockets"};
    std::string path = root.path() + "/marrowick";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(socketFolder(Environment::fromTable({{"XDG_RUNTIME_DIR", root.path()}})).path, path);
}

struct FallbackCase {
    const char* name;
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
    std::function<std::map<std::string, std::string>(const std::string& root)> variables;
};

const FallbackCase fallbackCases[] = {
    {"RuntimeUnset", [](const std::string& root) { return std::map<std::string, std::string>{{"TMPDIR", root}}; }},
    {"RuntimeRelative",
     [](const std::string& root) {
         return std::map<std::string, std::string>{{"TMPDIR", root + "/"}, {"XDG_RUNTIME_DIR", "run/user"}};
     }},
    {"RuntimeMissing",
     [](const std::string& root) {
         return std::map<std::string, std::string>{{"TMPDIR", root}, {"XDG_RUNTIME_DIR", root + "/gone"}};
     }},
    {"RuntimeIsAFile",
     [](const std::string& root) {
         std::ofstream(root + "/file") << "x";
         return std::map<std::string, std::string>{{"TMPDIR", root}, {"XDG_RUNTIME_DIR", root + "/file"}};
     }},
};

class SocketFolderFallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(SocketFolderFallback, IsInTheTemporaryFolderNamedByUser) {
    test::TemporaryFolder root{"sockets"};
    PrivateFolder folder = socketFolder(Environment::fromTable(GetParam().variables(root.path())));
    std::string expected = root.path() + "/marrowick-" + std::to_string(geteuid());
    ASSERT_EQ(folder.path, expected) << folder.refusal;
    EXPECT_EQ(modeOf(expected) & 07777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(Table, SocketFolderFallback, testing::ValuesIn(fallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
    // Puts something unsafe at path.
    std::function<void(const std::string& root, const std::string& path)> prepare;
    const char* refusalMentions;
};

const RefusalCase refusalCases[] = {
    {"WorldWritable", [](const std::string&, const std::string& p) { mkdir(p.c_str(), 0700); chmod(p.c_str(), 0777); },
     "may be written by others (mode 0777)"},
    {"GroupWritable", [](const std::string&, const std::string& p) { mkdir(p.c_str(), 0700); chmod(p.c_str(), 0770); },
     "may be written by others (mode 0770)"},
    {"StickyWorldWritable",
     [](const std::string&, const std::string& p) { mkdir(p.c_str(), 0700); chmod(p.c_str(), 01777); },
     "may be written by others (mode 1777)"},
    {"SymbolicLinkToOurFolder",
     [](const std::string& root, const std::string& p) {
         std::string target = root + "/elsewhere";
         mkdir(target.c_str(), 0700);
         if (symlink(target.c_str(), p.c_str()) != 0) FAIL();
     },
     "is a symbolic link"},
    {"DanglingSymbolicLink",
     [](const std::string& root, const std::string& p) {
         if (symlink((root + "/nothing").c_str(), p.c_str()) != 0) FAIL();
     },
     "is a symbolic link"},
    {"OwnedByAnotherUser",
     [](const std::string&, const std::string& p) {
         mkdir(p.c_str(), 0700);
         if (chown(p.c_str(), 65534, 65534) != 0) FAIL() << "the tests need to run as root";
     },
     "belongs to the user 65534"},
    {"AFile", [](const std::string&, const std::string& p) { std::ofstream(p) << "x"; }, "is not a folder"},
};

class SocketFolderRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(SocketFolderRefused, LeavesWhatIsThereUntouched) {
    test::TemporaryFolder root{"sockets"};
    std::string path = root.path() + "/marrowick";
    GetParam().prepare(root.path(), path);
    mode_t before = modeOf(path);
    PrivateFolder folder = socketFolder(Environment::fromTable({{"XDG_RUNTIME_DIR", root.path()}, {"TMPDIR", root.path()}}));
    EXPECT_EQ(folder.path, std::nullopt);
    EXPECT_NE(folder.refusal.find(GetParam().refusalMentions), std::string::npos) << folder.refusal;
    EXPECT_NE(folder.refusal.find(path), std::string::npos) << folder.refusal;
    EXPECT_EQ(modeOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(Table, SocketFolderRefused, testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv::Places
