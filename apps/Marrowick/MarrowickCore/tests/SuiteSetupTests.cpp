// Setup's choices, its quit plan before installing, its notes and the permissions the apps need.
#include "MarrowickCore/Setup/SuiteSetup.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using namespace SuiteSetup;
using Suite::App;

BundleVersion v(const char* shortVersion, std::optional<std::string> build = std::nullopt) {
    return *BundleVersion::make(std::string(shortVersion), build);
}

TEST(SuiteSetup, Choices) {
    struct Row {
        const char* what;
        std::optional<BundleVersion> carried;
        Installed installed;
        Choice choice;
    };
    const Row table[] = {
        {"not installed", v("1.3"), std::nullopt, Choice::install()},
        {"same version", v("1.3", "52"), std::optional<BundleVersion>(v("1.3", "52")), Choice::keep(v("1.3", "52"))},
        {"higher build installed", v("1.3", "52"), std::optional<BundleVersion>(v("1.3", "60")), Choice::keep(v("1.3", "60"))},
        {"older installed", v("1.3", "52"), std::optional<BundleVersion>(v("1.2", "40")), Choice::replace(v("1.2", "40"))},
        {"unreadable installed", v("1.3"), std::optional<BundleVersion>(), Choice::replace(std::nullopt)},
        {"unreadable carried", std::nullopt, std::optional<BundleVersion>(v("0.1")), Choice::keep(v("0.1"))},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(choice(row.carried, row.installed), row.choice);
    }
    EXPECT_FALSE(Choice::keep(v("1.0")) == Choice::keep(std::nullopt));
    EXPECT_TRUE(Choice::keep(v("1.0")) == Choice::keep(v("1.0.0")));
    EXPECT_TRUE(Choice::install().copies());
    EXPECT_TRUE(Choice::replace(std::nullopt).copies());
    EXPECT_FALSE(Choice::keep(std::nullopt).copies());
}

TEST(SuiteSetup, ChoiceTexts) {
    const auto carried = v("1.3", "52");
    EXPECT_EQ(Choice::keep(std::nullopt).text(carried), "Already installed: left as it is");
    EXPECT_EQ(Choice::keep(v("1.3", "60")).text(carried), "Already installed (1.3 (60)): left as it is");
    EXPECT_EQ(Choice::install().text(carried), "Will be installed 1.3 (52)");
    EXPECT_EQ(Choice::install().text(std::nullopt), "Will be installed");
    EXPECT_EQ(Choice::replace(v("1.2", "40")).text(carried), "Will replace version 1.2 (40) with 1.3 (52)");
    EXPECT_EQ(Choice::replace(std::nullopt).text(std::nullopt), "Will replace the copy there");

    EXPECT_EQ(welcomeDetail(Choice::keep(v("1.3")), carried), "Already installed");
    EXPECT_EQ(welcomeDetail(Choice::install(), carried), std::nullopt);
    EXPECT_EQ(welcomeDetail(Choice::replace(std::nullopt), carried), "Replaces the installed copy");
    EXPECT_EQ(welcomeDetail(Choice::replace(v("1.2", "40")), carried), "Updates from 1.2 (40) to 1.3 (52)");
    EXPECT_EQ(welcomeDetail(Choice::replace(v("1.2", "40")), std::nullopt), "Updates from 1.2 (40)");
}

TEST(SuiteSetup, ToCopyKeepsTheSuitesOrder) {
    const std::map<App, Choice> choices{
        {App::fennic, Choice::install()}, {App::zentrel, Choice::replace(std::nullopt)}, {App::orrelan, Choice::keep(v("1"))}};
    EXPECT_EQ(toCopy(choices, {App::fennic, App::zentrel, App::orrelan, App::pivvery}),
              (std::vector<App>{App::zentrel, App::fennic}));
    EXPECT_EQ(toCopy(choices, {}), std::vector<App>{});
}

Running copy(std::int32_t pid, const char* id, std::optional<std::string> path = std::nullopt) {
    return {pid, id, std::move(path)};
}

std::vector<std::vector<std::int32_t>> pids(const QuitPlan& plan) {
    std::vector<std::vector<std::int32_t>> out;
    for (const auto& stage : plan) {
        out.emplace_back();
        for (const auto& quit : stage) out.back().push_back(quit.running.pid);
    }
    return out;
}

using Pids = std::vector<std::vector<std::int32_t>>;

const std::string appsFolder = "/Applications/Ulvastra Apps/Dulmere.app";
const std::map<App, std::string> installed{{App::fennic, appsFolder}};

TEST(SuiteSetup, QuitsOtherHubsFirstThenTheBoardApp) {
    // The board app runs from an old folder, so it quits whatever is chosen.
    const std::vector<Running> running{copy(10, "com.quembly.gorrish", "/home/u/Old/Tamsory.app"),
                                       copy(11, "com.quembly.marrowick"), copy(1, "com.quembly.marrowick"),
                                       copy(12, "com.quembly.marrowick.dev")};
    const auto plan = quits(running, 1, {}, {}, {}, std::nullopt);
    ASSERT_EQ(pids(plan), (Pids{{11, 12}, {10}}));
    EXPECT_EQ(plan[0][0], (Quit{running[1], App::hub, Kind::release, Way::politeQuit}));
    EXPECT_EQ(plan[0][1].kind, Kind::development);
    EXPECT_EQ(plan[1][0], (Quit{running[0], App::gorrish, Kind::release, Way::quitRestoring}));
    EXPECT_EQ(pids(quits({running[0]}, 1, {}, {}, {}, std::nullopt)), (Pids{{10}}));
    EXPECT_EQ(quits({}, 1, {}, {}, {}, std::nullopt), QuitPlan{});
}

TEST(SuiteSetup, QuitsLeaveOutTheHubItselfTestCopiesAndOthers) {
    const std::vector<Running> running{copy(1, "com.quembly.zentrel.dev"), copy(2, "com.quembly.zentrel.dev.test"),
                                       copy(3, "org.example.other"), copy(4, "com.quembly.fennic.dev")};
    EXPECT_EQ(pids(quits(running, 1, {}, {}, {}, std::nullopt)), (Pids{{4}}));
    EXPECT_EQ(pids(quits(running, 99, {}, {}, {}, App::fennic)), (Pids{{4}}));
    EXPECT_EQ(pids(quits(running, 99, {}, {}, {}, std::nullopt)), (Pids{{1, 4}}));
}

TEST(SuiteSetup, AnInstalledReleaseCopyKeepsRunningUnlessItsAppIsCopied) {
    struct Row {
        const char* what;
        std::optional<std::string> path;
        std::map<App, Choice> choices;
        std::set<App> chosen;
        std::map<App, std::string> installed;
        bool quit;
    };
    const std::map<App, Choice> keep{{App::fennic, Choice::keep(v("1.3"))}};
    const std::map<App, Choice> replace{{App::fennic, Choice::replace(v("1.2"))}};
    const Row table[] = {
        {"in the apps folder, kept", appsFolder, keep, {App::fennic}, installed, false},
        {"in the apps folder, replaced", appsFolder, replace, {App::fennic}, installed, true},
        {"in the apps folder, not chosen", appsFolder, replace, {}, installed, false},
        {"on a disk image, kept", "/run/media/u/Ulvastra/Dulmere.app", keep, {App::fennic}, installed, true},
        {"no path, kept", std::nullopt, keep, {App::fennic}, installed, false},
        {"no path, replaced", std::nullopt, replace, {App::fennic}, installed, true},
        {"nothing installed", appsFolder, keep, {App::fennic}, {}, true},
        {"installed path empty", appsFolder, keep, {App::fennic}, {{App::fennic, ""}}, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const auto plan = quits({copy(7, "com.quembly.fennic", row.path)}, 1, row.installed, row.choices, row.chosen,
                                std::nullopt);
        EXPECT_EQ(pids(plan), row.quit ? Pids{{7}} : Pids{});
        if (row.quit) {
            EXPECT_EQ(plan[0][0].way, Way::quitRestoring);
        }
    }
}

TEST(SuiteSetup, RunningCopies) {
    EXPECT_EQ(copy(1, "com.quembly.fennic").copy(), (Running::Copy{App::fennic, Kind::release}));
    EXPECT_EQ(copy(1, "com.quembly.marrowick.dev").copy(), (Running::Copy{App::hub, Kind::development}));
    EXPECT_EQ(copy(1, "com.quembly.fennic.dev.test").copy(), std::nullopt);
    EXPECT_EQ(copy(1, "com.quembly.nothing").copy(), std::nullopt);
    EXPECT_EQ(text(Kind::development), "a development build");
    EXPECT_EQ(text(Kind::release), "an older installed copy");
    EXPECT_EQ(signalAfter, 15);
}

TEST(SuiteSetup, Notes) {
    EXPECT_EQ(loginItemsNote({}, false), std::nullopt);
    const std::string head =
        "Older copies have quit. If they're set to open at login, they'll start alongside the new apps next time you "
        "sign in. ";
    const std::string tail =
        "In the desktop's settings, remove older copies from the apps that open at login, including any older copy "
        "of Ulvastra. The new apps start from Ulvastra.";
    EXPECT_EQ(loginItemsNote({}, true), head + tail);
    EXPECT_EQ(loginItemsNote({"Dulmere"}, false), head + "Dulmere has its own login item. " + tail);
    EXPECT_EQ(loginItemsNote({"Dulmere", "Quistel"}, true), head + "Dulmere and Quistel have their own login item. " + tail);

    EXPECT_EQ(list({}), "");
    EXPECT_EQ(list({"a"}), "a");
    EXPECT_EQ(list({"a", "b"}), "a and b");
    EXPECT_EQ(list({"a", "b", "c"}), "a, b and c");
    EXPECT_EQ(list({"a", "b", "c"}, "or"), "a, b or c");

    EXPECT_EQ(quitNote({}, false), "");
    EXPECT_EQ(quitNote({App::fennic, App::gorrish}, true),
              "Tamsory restores the windows it hid and quits before the other suite apps. As it quits, Dulmere rolls "
              "down the windows it rolled up. Development builds quit but stay on your computer.");
    EXPECT_EQ(quitNote({App::zentrel}, false), "");
}

TEST(SuiteSetup, NeedsAndOffers) {
    std::vector<App> needing, offering;
    for (const auto& need : needs()) needing.push_back(need.app);
    for (const auto& need : offers()) offering.push_back(need.app);
    EXPECT_EQ(needing, (std::vector<App>{App::gorrish, App::zentrel, App::orrelan, App::kestley, App::fennic}));
    EXPECT_EQ(offering, (std::vector<App>{App::orrelan, App::fennic}));
    EXPECT_EQ(needs().front().kind, Need::Kind::windows);
    EXPECT_EQ(offers().front().kind, Need::Kind::pictures);

    EXPECT_EQ(lacking({{App::fennic, "accessibility"}, {App::zentrel, "ok"}, {App::gorrish, "accessibility"}}),
              (std::vector<Need>{{App::gorrish}, {App::fennic}}));
    EXPECT_EQ(offered({{App::fennic, "ok"}, {App::orrelan, "asked"}}),
              (std::vector<Need>{{App::orrelan, Need::Kind::pictures}}));
    EXPECT_EQ(offered({{App::fennic, "missing"}}), (std::vector<Need>{{App::fennic, Need::Kind::pictures}}));
    EXPECT_EQ(offered({}), std::vector<Need>{});
}

TEST(SuiteSetup, PermissionTexts) {
    EXPECT_EQ(lackingLine({}), std::nullopt);
    EXPECT_EQ(lackingLine({{App::fennic}}), "Dulmere needs permission to control your windows.");
    EXPECT_EQ(lackingLine({{App::fennic}, {App::zentrel}}), "2 apps need permission to control your windows.");
    EXPECT_EQ(offeredLine({}), std::nullopt);
    EXPECT_EQ(offeredLine({{App::orrelan, Need::Kind::pictures}}), "Screen Recording enables an extra feature in Quistel.");
    EXPECT_EQ(offeredLine({{App::orrelan, Need::Kind::pictures}, {App::fennic, Need::Kind::pictures}}),
              "Screen Recording enables extra features in Quistel and Dulmere.");
    EXPECT_EQ((Need{App::fennic}).permission(), "Accessibility");
    EXPECT_EQ((Need{App::fennic, Need::Kind::pictures}).permission(), "screen recording");
    EXPECT_EQ((Need{App::zentrel}).line(), "Brellide needs permission to control your windows.");
    EXPECT_EQ((Need{App::fennic, Need::Kind::pictures}).line(), "Dulmere can match the bar's color to the window's title bar.");
    EXPECT_EQ((Need{App::orrelan, Need::Kind::pictures}).line(), "Quistel can show window previews.");
    EXPECT_EQ(Need::said, "accessibility");
}

TEST(SuiteSetup, TicksAndSteps) {
    const Need windows{App::fennic};
    const Need pictures{App::fennic, Need::Kind::pictures};
    struct Row {
        Need need;
        bool isRunning;
        std::optional<std::string> permissions, screenRecording;
        Tick tick;
    };
    const Row table[] = {
        {windows, false, "ok", "ok", Tick::notRunning},
        {windows, true, std::nullopt, std::nullopt, Tick::waiting},
        {windows, true, "accessibility", std::nullopt, Tick::waiting},
        {windows, true, "ok", std::nullopt, Tick::granted},
        {windows, true, "anything else", std::nullopt, Tick::granted},
        {pictures, true, "ok", "ok", Tick::granted},
        {pictures, true, "ok", "asked", Tick::waiting},
        {pictures, true, "ok", std::nullopt, Tick::waiting},
    };
    for (const auto& row : table)
        EXPECT_EQ(tick(row.need, row.isRunning, row.permissions, row.screenRecording), row.tick);
    EXPECT_EQ(step(pictures, Tick::waiting, true), Step::restart);
    EXPECT_EQ(step(pictures, Tick::waiting, false), Step::allow);
    EXPECT_EQ(step(windows, Tick::waiting, true), Step::allow);
    EXPECT_EQ(step(windows, Tick::notRunning, true), Step::starting);
    EXPECT_EQ(step(pictures, Tick::granted, false), Step::done);
}

}  // namespace
}  // namespace ulv::marrowick
