// The folders worked out from tables of environments, and the download folder from user-dirs.dirs.
#include "Platform/Places/Places.h"

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ulv::Places {
namespace {

struct FoldersCase {
    const char* name;
    friend void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.name; }
    std::map<std::string, std::string> variables;
    std::optional<std::string> accountHome;
    std::string logs, diagnosticReports, suiteReports, support, preferences, autostart, downloads;
    std::vector<std::string> applications;
    std::optional<std::string> runtime;
    std::vector<std::string> data;
};

const std::vector<std::string> defaultData{"/usr/local/share", "/usr/share"};

const FoldersCase foldersCases[] = {
    {"EveryVariableSet",
     {{"HOME", "/h"}, {"XDG_STATE_HOME", "/s"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/nonexistent/c"},
      {"XDG_RUNTIME_DIR", "/run/user/7"}, {"XDG_DATA_DIRS", "/x:/y/"}},
     std::nullopt,
     "/s/Ulvastra/Logs", "/s/Ulvastra/Logs/DiagnosticReports", "/s/Ulvastra/Logs/Marrowick/Reports",
     "/d/Ulvastra/Fennic", "/nonexistent/c/Ulvastra/com.quembly.suite.plist", "/nonexistent/c/autostart",
     "/h/Downloads", {"/Applications", "/h/Applications"}, "/run/user/7", {"/x", "/y"}},
    {"OnlyHome", {{"HOME", "/h"}}, std::nullopt,
     "/h/.local/state/Ulvastra/Logs", "/h/.local/state/Ulvastra/Logs/DiagnosticReports",
     "/h/.local/state/Ulvastra/Logs/Marrowick/Reports", "/h/.local/share/Ulvastra/Fennic",
     "/h/.config/Ulvastra/com.quembly.suite.plist", "/h/.config/autostart", "/h/Downloads",
     {"/Applications", "/h/Applications"}, std::nullopt, defaultData},
    {"RelativeVariablesIgnored",
     {{"HOME", "/h/"}, {"XDG_STATE_HOME", "s"}, {"XDG_DATA_HOME", "./d"}, {"XDG_CONFIG_HOME", "c/"},
      {"XDG_RUNTIME_DIR", "run"}, {"XDG_DATA_DIRS", "x:/y:z"}},
     std::nullopt,
     "/h/.local/state/Ulvastra/Logs", "/h/.local/state/Ulvastra/Logs/DiagnosticReports",
     "/h/.local/state/Ulvastra/Logs/Marrowick/Reports", "/h/.local/share/Ulvastra/Fennic",
     "/h/.config/Ulvastra/com.quembly.suite.plist", "/h/.config/autostart", "/h/Downloads",
     {"/Applications", "/h/Applications"}, std::nullopt, {"/y"}},
    {"EmptyVariablesIgnored",
     {{"HOME", "/h"}, {"XDG_STATE_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
      {"XDG_RUNTIME_DIR", ""}, {"XDG_DATA_DIRS", ""}},
     std::nullopt,
     "/h/.local/state/Ulvastra/Logs", "/h/.local/state/Ulvastra/Logs/DiagnosticReports",
     "/h/.local/state/Ulvastra/Logs/Marrowick/Reports", "/h/.local/share/Ulvastra/Fennic",
     "/h/.config/Ulvastra/com.quembly.suite.plist", "/h/.config/autostart", "/h/Downloads",
     {"/Applications", "/h/Applications"}, std::nullopt, defaultData},
    {"HomeFromAccountWhenUnsetOrRelative", {{"HOME", "home"}}, "/var/acct",
     "/var/acct/.local/state/Ulvastra/Logs", "/var/acct/.local/state/Ulvastra/Logs/DiagnosticReports",
     "/var/acct/.local/state/Ulvastra/Logs/Marrowick/Reports", "/var/acct/.local/share/Ulvastra/Fennic",
     "/var/acct/.config/Ulvastra/com.quembly.suite.plist", "/var/acct/.config/autostart", "/var/acct/Downloads",
     {"/Applications", "/var/acct/Applications"}, std::nullopt, defaultData},
};

class FoldersFromEnvironment : public testing::TestWithParam<FoldersCase> {};

TEST_P(FoldersFromEnvironment, GiveTheExpectedFolders) {
    const FoldersCase& c = GetParam();
    Environment env = Environment::fromTable(c.variables, c.accountHome);
    EXPECT_EQ(logsFolder(env), c.logs);
    EXPECT_EQ(diagnosticReportsFolder(env), c.diagnosticReports);
    EXPECT_EQ(suiteReportsFolder(env), c.suiteReports);
    EXPECT_EQ(applicationSupport("Fennic", env), c.support);
    EXPECT_EQ(preferencesFile("com.quembly.suite", env), c.preferences);
    EXPECT_EQ(autostartFolder(env), c.autostart);
    EXPECT_EQ(downloadsFolder(env), c.downloads);
    EXPECT_EQ(applicationsFolders(env), c.applications);
    EXPECT_EQ(runtimeFolder(env), c.runtime);
    EXPECT_EQ(dataFolders(env), c.data);
}

INSTANTIATE_TEST_SUITE_P(Table, FoldersFromEnvironment, testing::ValuesIn(foldersCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FolderNames, ThatAreNoSingleNameGiveNoFolder) {
    Environment env = Environment::fromTable({{"HOME", "/h"}});
    for (std::string_view bad : std::vector<std::string_view>{"", ".", "..", "a/b", "../x", std::string_view("a\0b", 3)}) {
        EXPECT_EQ(applicationSupport(bad, env), std::nullopt) << bad;
        EXPECT_EQ(preferencesFile(bad, env), std::nullopt) << bad;
    }
    EXPECT_EQ(preferencesFile("..plist", env), "/h/.config/Ulvastra/..plist.plist");
}

TEST(LiveEnvironment, ReadsTheProcessEnvironmentAtEachCall) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    std::string before = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/first", 1);
    EXPECT_EQ(logsFolder(), "/first/Ulvastra/Logs");
    setenv("XDG_STATE_HOME", "/second", 1);
    EXPECT_EQ(logsFolder(), "/second/Ulvastra/Logs");
    if (saved) setenv("XDG_STATE_HOME", before.c_str(), 1); else unsetenv("XDG_STATE_HOME");
}

struct DownloadsCase {
    const char* name;
    friend void PrintTo(const DownloadsCase& c, std::ostream* os) { *os << c.name; }
    const char* userDirs;  // nullptr: no file
    std::string expected;  // "~" stands for the home folder
};

const DownloadsCase downloadsCases[] = {
    {"NoFile", nullptr, "~/Downloads"},
    {"HomeRelative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", "~/Fetched"},
    {"Absolute", "XDG_DOWNLOAD_DIR=\"/srv/incoming/\"\n", "/srv/incoming"},
    {"RelativeIgnored", "XDG_DOWNLOAD_DIR=\"Fetched\"\n", "~/Downloads"},
    {"CommentIgnored", "# XDG_DOWNLOAD_DIR=\"/wrong\"\n", "~/Downloads"},
    {"UnquotedIgnored", "XDG_DOWNLOAD_DIR=$HOME/Fetched\n", "~/Downloads"},
    {"LastAssignmentWins", "XDG_DOWNLOAD_DIR=\"/one\"\n  XDG_DOWNLOAD_DIR=\"$HOME/two\"\n", "~/two"},
    {"EscapedCharacters", "XDG_DOWNLOAD_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "~/a \"b\" $c"},
    {"HomeItself", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", "~"},
    {"HomeLookalikeIsNoHome", "XDG_DOWNLOAD_DIR=\"$HOMEx\"\n", "~/Downloads"},
};

class DownloadsFolder : public testing::TestWithParam<DownloadsCase> {};

TEST_P(DownloadsFolder, ComesFromUserDirsElseDefault) {
    const DownloadsCase& c = GetParam();
    test::TemporaryFolder folder{"places"};
    const std::string& root = folder.path();
    std::filesystem::create_directories(root + "/config");
    if (c.userDirs) std::ofstream(root + "/config/user-dirs.dirs") << c.userDirs;
    Environment env = Environment::fromTable({{"HOME", root + "/home"}, {"XDG_CONFIG_HOME", root + "/config"}});
    std::string expected = c.expected;
    if (expected.starts_with('~')) expected = root + "/home" + expected.substr(1);
    EXPECT_EQ(downloadsFolder(env), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadsFolder, testing::ValuesIn(downloadsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv::Places
