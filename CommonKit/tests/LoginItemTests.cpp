// The login item's states, its note, and the Exec quoting that keeps any path one argument.
#include "CommonKit/Life/LoginItem.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using LoginItem::Status;

struct StatusCase {
    const char* name;
    Status status;
    bool on;
    bool approval;
    std::optional<std::string> note;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class LoginItemStates : public testing::TestWithParam<StatusCase> {};

TEST_P(LoginItemStates, ShowOnWhileWaitingForApprovalAndExplainOnlyThat) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(LoginItem::isOnFor(c.status), c.on);
    EXPECT_EQ(LoginItem::needsApprovalFor(c.status), c.approval);
    EXPECT_EQ(LoginItem::noteFor(c.status, "Dulmere", "the Pane"), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginItemStates,
    testing::Values(StatusCase{"RequiresApproval", Status::requiresApproval, true, true,
                               "To start Dulmere at login, turn it on in the Pane."},
                    StatusCase{"Enabled", Status::enabled, true, false, std::nullopt},
                    StatusCase{"NotRegistered", Status::notRegistered, false, false, std::nullopt},
                    StatusCase{"NotFound", Status::notFound, false, false, std::nullopt}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string{info.param.name}; });

struct ExecCase {
    const char* name;
    std::string path;
    std::string exec;
    friend void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }
};

class LoginItemExec : public testing::TestWithParam<ExecCase> {};

TEST_P(LoginItemExec, QuotesEscapesAndDoublesSoThePathReadsBackAsOneArgument) {
    EXPECT_EQ(LoginItem::execArgument(GetParam().path), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginItemExec,
    testing::Values(ExecCase{"Plain", "/opt/Dulmere.app/Contents/MacOS/Fennic", R"("/opt/Dulmere.app/Contents/MacOS/Fennic")"},
                    ExecCase{"Blanks", "/home/u/My Apps/X.app/Contents/MacOS/X", R"("/home/u/My Apps/X.app/Contents/MacOS/X")"},
                    ExecCase{"DoubleQuote", R"(/a"b)", R"("/a\\"b")"},
                    // A literal backslash in a quoted argument takes four backslashes.
                    ExecCase{"Backslash", R"(/a\b)", R"("/a\\\\b")"},
                    ExecCase{"Dollar", "/a$HOME", R"("/a\\$HOME")"},
                    ExecCase{"Backtick", "/a`id`", R"("/a\\`id\\`")"},
                    ExecCase{"SingleQuoteAndSemicolon", "/it's;x", R"("/it's;x")"},
                    ExecCase{"Percent", "/100%/x", R"("/100%%/x")"},
                    ExecCase{"LineBreakAndTab", "/a\nb\tc", R"("/a\nb\tc")"}),
    [](const testing::TestParamInfo<ExecCase>& info) { return std::string{info.param.name}; });

TEST(LoginItemEntry, IsAnApplicationEntryStartingTheExecutableAtLoginWhoseWindowsCarryTheProgramsName) {
    EXPECT_EQ(LoginItem::entryText(" Dulmere\\", "/opt/D.app/Contents/MacOS/Fennic"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=\\sDulmere\\\\\n"
              "Exec=\"/opt/D.app/Contents/MacOS/Fennic\"\n"
              "StartupWMClass=\\sDulmere\\\\\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
}

}  // namespace
}  // namespace ulv
