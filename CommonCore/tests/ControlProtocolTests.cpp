// The control protocol: command words, their routes and paces, channel names and status words.
#include "CommonCore/Protocol/ControlProtocol.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using ControlProtocol::Command;
using ControlProtocol::Route;

struct CommandRow {
    Command command;
    std::string_view word;
    bool linked;
    std::optional<double> pace;
};

const CommandRow commandTable[] = {
    {Command::enable, "enable", false, std::nullopt},
    {Command::disable, "disable", false, std::nullopt},
    {Command::settings, "settings", false, std::nullopt},
    {Command::hideIcon, "hide-icon", false, std::nullopt},
    {Command::showIcon, "show-icon", false, std::nullopt},
    {Command::report, "report", false, std::nullopt},
    {Command::setKeys, "set-keys", true, std::nullopt},
    {Command::quitRestoring, "quit-restoring", false, std::nullopt},
    {Command::askAccess, "ask-access", true, 20},
    {Command::askScreenRecording, "ask-screen-recording", true, 20},
    {Command::menuChoose, "menu-choose", true, std::nullopt},
    {Command::menu, "menu", true, std::nullopt},
    {Command::tour, "tour", true, 2},
    {Command::tourReset, "tour-reset", true, std::nullopt},
    {Command::gather, "gather", true, 1},
};

TEST(ControlProtocol, EveryCommandHasItsWordRouteAndPaceInCaseOrder) {
    ASSERT_EQ(std::size(commandTable), ControlProtocol::allCases.size());
    for (std::size_t i = 0; i < std::size(commandTable); ++i) {
        const CommandRow& row = commandTable[i];
        SCOPED_TRACE(std::string{row.word});
        EXPECT_EQ(ControlProtocol::allCases[i], row.command);
        EXPECT_EQ(ControlProtocol::rawValue(row.command), row.word);
        EXPECT_EQ(ControlProtocol::fromRaw(row.word), row.command);
        EXPECT_EQ(ControlProtocol::isLinked(row.command), row.linked);
        EXPECT_EQ(ControlProtocol::atMostOnceEvery(row.command), row.pace);
    }
    EXPECT_EQ(ControlProtocol::linked().size(), 8u);
}

TEST(ControlProtocol, UnknownWordsAreNoCommand) {
    for (std::string_view word : {"Enable", "hide_icon", "", "set-keys ", "tourreset", "GATHER"}) {
        SCOPED_TRACE(std::string{word});
        EXPECT_EQ(ControlProtocol::fromRaw(word), std::nullopt);
    }
}

TEST(ControlProtocol, ACommandIsActedOnOnlyWhenItCameItsOwnWay) {
    for (const CommandRow& row : commandTable) {
        SCOPED_TRACE(std::string{row.word});
        EXPECT_EQ(ControlProtocol::isActedOn(row.command, Route::notification), !row.linked);
        EXPECT_EQ(ControlProtocol::isActedOn(row.command, Route::link), row.linked);
    }
}

TEST(ControlProtocol, ChannelsAreNamedAfterTheBundleIdentifier) {
    struct Row {
        std::string name, expected;
    };
    const Row table[] = {
        {ControlProtocol::channel("com.quembly.fennic"), "com.quembly.fennic.control"},
        {ControlProtocol::statusChannel("com.quembly.fennic"), "com.quembly.fennic.status"},
        {ControlProtocol::quittingChannel("com.quembly.fennic.dev"), "com.quembly.fennic.dev.quitting"},
        {ControlProtocol::tourEndedChannel("com.quembly.pivvery"), "com.quembly.pivvery.tourEnded"},
        {ControlProtocol::Tour::askChannel("com.quembly.marrowick"), "com.quembly.marrowick.tour.ask"},
        {ControlProtocol::Tour::practiceChannel("com.quembly.marrowick"), "com.quembly.marrowick.tour.practice"},
        {ControlProtocol::Tour::practiceAnswerChannel("com.quembly.marrowick"),
         "com.quembly.marrowick.tour.practice.answer"},
        {ControlProtocol::Tour::practiceCloseChannel("com.quembly.marrowick"),
         "com.quembly.marrowick.tour.practice.close"},
        {std::string{ControlProtocol::keysRecordingChannel}, "suite.keys.recording"},
    };
    for (const Row& row : table) EXPECT_EQ(row.name, row.expected);
}

TEST(ControlProtocol, ScreenRecordingWordTellsWhetherTheAppMayAskedOrLacksIt) {
    struct Row {
        bool may, askedThisRun;
        std::string_view word;
    };
    const Row table[] = {
        {true, true, "ok"}, {true, false, "ok"}, {false, true, "asked"}, {false, false, "missing"}};
    for (const Row& row : table) EXPECT_EQ(ControlProtocol::ScreenRecording::said(row.may, row.askedThisRun), row.word);
}

TEST(ControlProtocol, QuittingUserInfoMarksOnlyAQuitThatWasNotTheUsers) {
    EXPECT_EQ(ControlProtocol::Quitting::userInfo(false), std::nullopt);
    auto marked = ControlProtocol::Quitting::userInfo(true);
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, (Plist::Dictionary{{"notTheUsers", Plist(true)}}));
    EXPECT_TRUE(ControlProtocol::Quitting::isNotTheUsers(Plist(*marked)));
}

TEST(ControlProtocol, OnlyATrueNotTheUsersMarksAQuit) {
    const std::optional<Plist> table[] = {
        std::nullopt,
        Plist::dictionary(),
        Plist::dictionary({{"notTheUsers", Plist("true")}}),
        Plist::dictionary({{"notTheUsers", Plist(false)}}),
        Plist::dictionary({{"notTheUsers", Plist(1)}}),
        Plist::dictionary({{"NotTheUsers", Plist(true)}}),
        Plist::array({Plist(true)}),
    };
    for (const auto& userInfo : table) EXPECT_FALSE(ControlProtocol::Quitting::isNotTheUsers(userInfo));
}

}  // namespace
}  // namespace ulv
