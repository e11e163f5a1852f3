// The log's journal side, against a real journald started for the test in a private mount
// namespace (its own /run and journal folder), read back with journalctl.
#include "BundledProbe.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;

constexpr const char* journaldPath = "/lib/systemd/systemd-journald";

// Runs the probe beside its own journald and prints what the journal holds for its identifier.
std::string journalScript(const std::string& probe, const std::string& identifier) {
    return "set -e\n"
           "mount -t tmpfs tmpfs /run\n"
           "mount -t tmpfs tmpfs /var/log/journal\n"
           "mkdir -p /run/systemd/journal\n"
           "'" + std::string(journaldPath) + "' >/dev/null 2>&1 &\n"
           "journald=$!\n"
           "for i in $(seq 100); do [ -S /run/systemd/journal/socket ] && break; sleep 0.05; done\n"
           "'" + probe + "' log >/dev/null\n"
           "journalctl --sync >/dev/null 2>&1 || sleep 0.5\n"
           "journalctl --no-pager -o json SYSLOG_IDENTIFIER=" + identifier + "\n"
           "kill $journald\n";
}

class LogToTheJournal : public BundledProbe {};

TEST_F(LogToTheJournal, CarriesTheShareableFormWithThePrefixUnderTheBundleIdentifierAndThePart) {
    if (geteuid() != 0 || access(journaldPath, X_OK) != 0 || access("/usr/bin/unshare", X_OK) != 0 ||
        !std::filesystem::is_directory("/var/log/journal"))
        GTEST_SKIP() << "needs root, unshare, journald and /var/log/journal to run a private journal";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    Ran ran = run("/usr/bin/unshare", {"--mount", "--propagation", "private", "sh", "-c",
                                       journalScript(probe, "com.quembly.fennic.dev")});
    if (ran.output.empty()) GTEST_SKIP() << "no private journal could be started here";

    std::vector<std::pair<std::string, std::string>> entries;  // (part, message)
    std::istringstream lines(ran.output);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(entry.is_object()) << line;
        entries.emplace_back(entry.value("ULV_PART", ""), entry.value("MESSAGE", ""));
    }
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"App", "plain line"},
                           {"App", "line of a party"},
                           {"App", "home is <private>, count 3"},
                           {"Shading", "P: prefixed line"},
                           {"App", "P: prefixed without party"}}));
}

}  // namespace
}  // namespace ulv
