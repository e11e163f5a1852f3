// The login item of a bundled program as an autostart entry that a shell really starts.
#include "BundledProbe.h"

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;
using test::contentOf;

// The Exec value of an entry with the string escapes undone, as a reader sees it before the
// quoting is read.
std::string execOf(const std::string& entry) {
    std::size_t start = entry.find("\nExec=");
    if (start == std::string::npos) return {};
    start += 6;
    std::string raw = entry.substr(start, entry.find('\n', start) - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        char next = raw[++i];
        value += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    return value;
}

class LoginItemOfABundle : public BundledProbe {
protected:
    std::string entryPath() const { return Places::autostartFolder(environment()) + "/com.quembly.fennic.dev.desktop"; }

    // A bundle in a folder whose name holds every character the quoting must keep in place.
    std::string oddlyPlacedProbe() {
        std::string folder = "Apps with \"quotes\", $HOME, `ticks`, 'single' and a \\ back";
        std::filesystem::create_directories(root_ + "/" + folder);
        return bundle(folder + "/Dulmere", "Fennic", "com.quembly.fennic.dev");
    }
};

TEST_F(LoginItemOfABundle, TurnedOnWritesAnEntryWhoseExecAShellStartsAsTheProgram) {
    std::filesystem::remove_all(Places::autostartFolder(environment()));
    std::string probe = oddlyPlacedProbe();
    EXPECT_EQ(run(probe, {"login", "status"}).output, "on=0 approval=0 note=(none)\n");
    EXPECT_EQ(run(probe, {"login", "on"}).output, "failure=(none)\non=1 approval=0 note=(none)\n");

    std::string exec = execOf(contentOf(entryPath()));
    ASSERT_FALSE(exec.empty());
    Ran started = run("/bin/sh", {"-c", exec + " info"});
    EXPECT_TRUE(started.output.find("\ncodeName=Fennic\nbundleID=com.quembly.fennic.dev\n") != std::string::npos) << exec << "\n" << started.output;

    EXPECT_EQ(run(probe, {"login", "off"}).output, "failure=(none)\non=0 approval=0 note=(none)\n");
    EXPECT_FALSE(std::filesystem::exists(entryPath()));
    EXPECT_EQ(run(probe, {"login", "off"}).output, "failure=(none)\non=0 approval=0 note=(none)\n");
}

TEST_F(LoginItemOfABundle, EntryTheUserTurnedOffReadsAsOff) {
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    const std::pair<const char*, const char*> table[] = {
        {"Hidden=true\n", "on=0 approval=0 note=(none)\n"},
        {"X-GNOME-Autostart-enabled=false\n", "on=0 approval=0 note=(none)\n"},
        {"Hidden=false\n", "on=1 approval=0 note=(none)\n"}};
    for (const auto& [line, seen] : table) {
        std::filesystem::create_directories(Places::autostartFolder(environment()));
        std::ofstream(entryPath()) << "[Desktop Entry]\nType=Application\nExec=x\n" << line;
        EXPECT_EQ(run(probe, {"login", "status"}).output, seen) << line;
    }
}

TEST_F(LoginItemOfABundle, FailureToWriteComesBackAsTextAndLeavesItOff) {
    std::filesystem::remove_all(Places::autostartFolder(environment()));
    std::ofstream(Places::autostartFolder(environment())) << "a file where the folder should be";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    Ran ran = run(probe, {"login", "on"});
    EXPECT_FALSE(ran.output.starts_with("failure=(none)")) << ran.output;
    EXPECT_TRUE(ran.output.ends_with("on=0 approval=0 note=(none)\n")) << ran.output;
}

TEST_F(LoginItemOfABundle, OutsideABundleThereIsNoItemToTurnOn) {
    Ran ran = run(ULV_COMMONKIT_PROBE, {"login", "on"});
    EXPECT_FALSE(ran.output.starts_with("failure=(none)")) << ran.output;
    EXPECT_TRUE(ran.output.ends_with("on=0 approval=0 note=(none)\n")) << ran.output;
}

}  // namespace
}  // namespace ulv
