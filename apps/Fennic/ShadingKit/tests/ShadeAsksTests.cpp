// Shade requests are taken only from suite apps' processes, as the bus names the poster, and only
// when their text names a window; a stranger's requests are said once and ignored.
#include "ShadingKit/Triggers/ShadeAsks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ulv {
namespace {

struct Heard {
    LocalNotificationCenter center;
    std::vector<std::uint32_t> asked;
    std::vector<std::string> said;
    // The bus's connections: ":1.10" is a suite app's process, ":1.20" another program's.
    std::map<std::string, std::int32_t> processes{{":1.10", 1010}, {":1.20", 2020}};
    std::map<std::string, int> lookedUp;  // how often the bus was asked about each connection
    ShadeAsks asks{ShadeAsks::Seams{
                       .center = &center,
                       .name = "com.quembly.fennic.dev.test.shade",
                       .posters = NoticePosters::Seams::atOnce(
                           [this](const std::string& sender) -> std::optional<SuitePeer::Token> {
                               ++lookedUp[sender];
                               auto found = processes.find(sender);
                               if (found == processes.end()) return std::nullopt;
                               return SuitePeer::tokenFor(found->second, 1, 0);
                           },
                           [](const SuitePeer::Token& poster) -> NoticePosters::Problem {
                               if (SuitePeer::holderOf(poster)->pid == 1010) return std::nullopt;
                               return "it runs from no bundle of the programs that may post it";
                           }),
                       .say = [this](const LogMessage& m) { said.push_back(m.text()); },
                   },
                   [this](std::uint32_t window) { asked.push_back(window); }};

    Heard() { asks.start(); }
    void post(std::optional<std::string> text, std::optional<std::string> sender) {
        center.post(Notification{"com.quembly.fennic.dev.test.shade", std::move(text), std::nullopt, std::move(sender)});
    }
};

struct RequestCase {
    const char* name;
    std::optional<std::string> text;
    std::optional<std::string> sender;
    std::optional<std::uint32_t> asked;
};

TEST(ShadeAsks, TakesOnlyWellFormedRequestsOfSuiteApps) {
    const std::vector<RequestCase> cases = {
        {"a suite app's request", "v1;42", ":1.10", 42u},
        {"the largest window number", "v1;4294967295", ":1.10", 4294967295u},
        {"another program's", "v1;42", ":1.20", std::nullopt},
        {"a poster the bus does not know", "v1;42", ":1.99", std::nullopt},
        {"no poster", "v1;42", std::nullopt, std::nullopt},
        {"no text", std::nullopt, ":1.10", std::nullopt},
        {"an empty body", "v1;", ":1.10", std::nullopt},
        {"a sign", "v1;+42", ":1.10", std::nullopt},
        {"a minus", "v1;-42", ":1.10", std::nullopt},
        {"a blank before", "v1; 42", ":1.10", std::nullopt},
        {"a blank after", "v1;42 ", ":1.10", std::nullopt},
        {"above 32 bits", "v1;4294967296", ":1.10", std::nullopt},
        {"far above", "v1;99999999999999999999999", ":1.10", std::nullopt},
        {"window 0", "v1;0", ":1.10", std::nullopt},
        {"another version", "v2;42", ":1.10", std::nullopt},
        {"hexadecimal", "v1;0x2a", ":1.10", std::nullopt},
    };
    for (const auto& c : cases) {
        Heard h;
        h.post(c.text, c.sender);
        EXPECT_EQ(h.asked, c.asked ? std::vector<std::uint32_t>{*c.asked} : std::vector<std::uint32_t>{}) << c.name;
    }
}

TEST(ShadeAsks, AStrangersRequestsAreSaidOnceAndNoneIsTaken) {
    Heard h;
    h.post("v1;42", ":1.20");
    h.post("v1;43", ":1.20");
    h.post("v1;44", std::nullopt);
    EXPECT_TRUE(h.asked.empty());
    ASSERT_EQ(h.said.size(), 1u);
    EXPECT_EQ(h.said[0],
              "a request to shade a window came from a program that is not one of the suite's apps (it runs from no "
              "bundle of the programs that may post it): it is ignored, and so are the next ones from outside the suite");
    // A suite app is heard all the same, and an unreadable request of one is dropped without a word.
    h.post("v1;x", ":1.10");
    h.post("v1;45", ":1.10");
    EXPECT_EQ(h.asked, std::vector<std::uint32_t>{45});
    EXPECT_EQ(h.said.size(), 1u);
}

TEST(ShadeAsks, ThisProcessRunsFromNoSuiteBundle) {
    EXPECT_EQ(ShadeAsks::suiteAppOf(::getpid()), std::nullopt);
    EXPECT_EQ(ShadeAsks::suiteAppOf(0), std::nullopt);
}

}  // namespace
}  // namespace ulv
