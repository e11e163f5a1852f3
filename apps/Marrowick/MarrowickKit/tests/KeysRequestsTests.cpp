// The shortcut changes on their way to the apps: the values sent, one waiting change per row,
// answers matched by number, the 3 s give-up, an app that quits, and exactly one completion each.
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickKit/Keys/KeysRequests.h"
#include "MarrowickKit/Seams/MemorySeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv::marrowick {
namespace {

namespace Answer = ControlProtocol::KeysAnswer;
using Outcome = std::optional<std::string>;

struct KeysRequestsTest : ::testing::Test {
    MemoryClock clock;
    SentKeysRequests requests{clock};
    ManagedApp fennic = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
    KeysList::Row::Key row{fennic.bundleID, "shade"};
    std::vector<Plist::Dictionary> sent;
    std::vector<CommandSender::Reply> replies;
    std::vector<Outcome> outcomes;
    int changes = 0;

    KeysRequestsTest() { requests.onChange = [this] { ++changes; }; }

    void ask(const KeysList::Row::Key& which, SuiteKeys::Keys keys = SuiteKeys::Keys(1, 5, "G")) {
        requests.request(keys, which, fennic,
                         [this](const Plist::Dictionary& values, CommandSender::Reply reply) {
                             sent.push_back(values);
                             replies.push_back(std::move(reply));
                         },
                         [this](Outcome outcome) { outcomes.push_back(std::move(outcome)); });
    }
    std::int64_t number(std::size_t i) const { return *sent.at(i).at("request").asInteger()->asSigned(); }
    static SuiteReply answer(std::int64_t number, Plist::Dictionary more) {
        more.emplace(std::string(Answer::request), Plist(number));
        return SuiteReply(more);
    }
};

TEST_F(KeysRequestsTest, TheFirstNumberFollowsTheHubsStartInMillisecondsAndTheLabelGoesOnlyWithAKeyCode) {
    const auto start = static_cast<std::int64_t>(clock.now().secondsSinceReference * 1000);
    ask(row);
    ask({fennic.bundleID, "other"}, SuiteKeys::Keys(3, std::nullopt, "ignored"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(number(0), start + 1);
    EXPECT_EQ(number(1), start + 2);
    EXPECT_EQ(sent[0].at("id").asText() ? *sent[0].at("id").asText() : "", "shade");
    EXPECT_EQ(*sent[0].at("keyCode").asInteger()->asSigned(), 5);
    EXPECT_EQ(*sent[0].at("label").asText(), "G");
    EXPECT_EQ(*sent[1].at("modifiers").asInteger()->asSigned(), 3);
    EXPECT_FALSE(sent[1].contains("keyCode"));
    EXPECT_FALSE(sent[1].contains("label")) << "a label without a key code is not sent";
}

TEST_F(KeysRequestsTest, ASecondChangeOfAWaitingRowIsToldToWaitAndLeavesTheFirstAsItWas) {
    ask(row);
    ask(row);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{"Waiting for Dulmere to respond."}));
    replies[0](answer(number(0), {{std::string(Answer::done), Plist(true)}}));
    EXPECT_EQ(outcomes.back(), std::nullopt);
    clock.advance(SentKeysRequests::answerTimeout);
    EXPECT_EQ(outcomes.size(), 2u) << "the time-out of an answered change says nothing";
}

struct AnswerCase {
    const char* name;
    Plist::Dictionary values;
    Outcome outcome;
};

TEST_F(KeysRequestsTest, AnAnswerEndsItsChangeWithTheAppsWordsRefusedWinningOverDone) {
    const std::vector<AnswerCase> cases{
        {"done", {{"done", Plist(true)}}, std::nullopt},
        {"refused", {{"refused", Plist("Those keys are taken.")}}, "Those keys are taken."},
        {"both", {{"refused", Plist("No."), }, {"done", Plist(true)}}, "No."},
        {"neither", {}, "Couldn't read the response from Dulmere."},
        {"done false", {{"done", Plist(false)}}, "Couldn't read the response from Dulmere."},
    };
    for (const auto& c : cases) {
        outcomes.clear();
        sent.clear();
        replies.clear();
        ask(row);
        replies[0](answer(number(0), c.values));
        EXPECT_EQ(outcomes, (std::vector<Outcome>{c.outcome})) << c.name;
        EXPECT_FALSE(requests.isWaiting(row)) << c.name;
    }
}

TEST_F(KeysRequestsTest, AnswersOfAnotherNumberOrWithoutOneAreIgnoredAndTheTimeOutEndsTheChange) {
    ask(row);
    replies[0](SuiteReply(Plist::Dictionary{{"done", Plist(true)}}));
    replies[0](answer(number(0) + 7, {{"done", Plist(true)}}));
    replies[0](LinkFailure::noAnswer);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(SentKeysRequests::answerTimeout - 0.01);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(0.01);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{"No response from Dulmere."}));
    replies[0](answer(number(0), {{"done", Plist(true)}}));
    EXPECT_EQ(outcomes.size(), 1u) << "a late answer is dropped";
    EXPECT_EQ(changes, 1);
}

TEST_F(KeysRequestsTest, ALinkFailureOtherThanSilenceEndsTheChangeWithItsSentence) {
    ask(row);
    replies[0](LinkFailure::notReachable);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{"Dulmere isn't accepting requests."}));
    ask(row);
    replies[1](LinkFailure::refused);
    EXPECT_EQ(outcomes.back(), "Couldn't verify that Dulmere belongs to the suite. Nothing was sent.");
}

TEST_F(KeysRequestsTest, AnAppThatQuitsEndsEachOfItsChangesOnceAndNoOtherAppsChange) {
    ask(row);
    ask({fennic.bundleID, "other"});
    const KeysList::Row::Key elsewhere{"com.example.other", "x"};
    ask(elsewhere);
    requests.appWent(fennic.bundleID, "Dulmere");
    EXPECT_EQ(outcomes, (std::vector<Outcome>{"Dulmere quit before responding.", "Dulmere quit before responding."}));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(requests.isWaiting(elsewhere));
    clock.advance(SentKeysRequests::answerTimeout);
    EXPECT_EQ(outcomes.size(), 3u) << "only the other app's change times out";
    replies[0](answer(number(0), {{"done", Plist(true)}}));
    EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(KeysRequestsTest, RepliesAndTimeOutsAfterTheRequestsAreGoneDoNothing) {
    auto gone = std::make_unique<SentKeysRequests>(clock);
    CommandSender::Reply reply;
    int ended = 0;
    gone->request(SuiteKeys::Keys(1, 5), row, fennic,
                  [&](const Plist::Dictionary&, CommandSender::Reply r) { reply = std::move(r); },
                  [&](Outcome) { ++ended; });
    gone.reset();
    reply(answer(1, {{"done", Plist(true)}}));
    clock.advance(SentKeysRequests::answerTimeout);
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace ulv::marrowick
