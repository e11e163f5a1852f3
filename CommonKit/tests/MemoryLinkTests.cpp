// The in-process link: outcomes in the socket's order, held answers, and the socket's frame limits.
#include "CommonKit/Link/MemoryLink.h"

#include "CommonCore/Protocol/SuiteFrame.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

const std::string fennic = "com.quembly.fennic.dev";
const std::string gorrish = "com.quembly.gorrish.dev";

SuiteReply echo(const SuiteCommand& command) { return SuiteReply(Plist::Dictionary{{"echo", Plist(command.word)}}); }

struct Outcome {
    std::vector<LinkResult> results;
    CommandSender::Reply reply() {
        return [this](LinkResult r) { results.push_back(std::move(r)); };
    }
};

// The biggest values a command may carry, or one byte more: the socket gives a command the frame
// minus its two challenges.
Plist::Data valuesFor(std::size_t payloadBytes) {
    for (std::size_t n = payloadBytes; n > 0; --n)
        if (SuiteFrame::payload(SuiteCommand("tour", Plist::Data(n, 1)))->size() == payloadBytes) return Plist::Data(n, 1);
    return {};
}

TEST(MemoryLinkTest, RefusalComesBeforeSilenceAndNoHandlerRuns) {
    auto link = MemoryLink::make();
    int calls = 0;
    link->receiver(fennic)->start([&](const SuiteCommand& c) {
        ++calls;
        return echo(c);
    });
    link->refuses = {fennic};
    link->silent = {fennic};
    Outcome out;
    link->sender()->send(SuiteCommand("tour", {}), fennic, out.reply());
    link->refuses.clear();
    link->sender()->send(SuiteCommand("tour", {}), fennic, out.reply());
    ASSERT_EQ(out.results.size(), 2u);
    EXPECT_EQ(out.results[0], LinkResult(LinkFailure::refused));
    EXPECT_EQ(out.results[1], LinkResult(LinkFailure::noAnswer));
    EXPECT_EQ(calls, 0);
}

TEST(MemoryLinkTest, EverySendIsRecordedWhateverFollows) {
    auto link = MemoryLink::make();
    Outcome out;
    link->sender()->send(SuiteCommand("menu", {}), gorrish, out.reply());
    EXPECT_EQ(out.results.at(0), LinkResult(LinkFailure::notReachable));
    EXPECT_EQ(link->sent(), (std::vector<MemoryLink::Sent>{{SuiteCommand("menu", {}), gorrish}}));
}

TEST(MemoryLinkTest, FrameLimitsAreTheSockets) {
    auto link = MemoryLink::make();
    Outcome out;
    auto largest = valuesFor(SuiteFrame::most - 32);
    ASSERT_FALSE(largest.empty());
    // Nobody listens: a command too large is refused before anyone is looked for.
    Plist::Data oneMore = largest;
    oneMore.push_back(1);
    link->sender()->send(SuiteCommand("tour", oneMore), fennic, out.reply());
    EXPECT_EQ(out.results.at(0), LinkResult(LinkFailure::tooLarge));

    link->receiver(fennic)->start([](const SuiteCommand& c) {
        if (c.word == "big") return SuiteReply(Plist::Data(SuiteFrame::most - 15, 0));
        if (c.word == "fits") return SuiteReply(Plist::Data(SuiteFrame::most - 16, 0));
        return echo(c);
    });
    link->sender()->send(SuiteCommand("tour", largest), fennic, out.reply());
    link->sender()->send(SuiteCommand("big", {}), fennic, out.reply());
    link->sender()->send(SuiteCommand("fits", {}), fennic, out.reply());
    EXPECT_EQ(out.results.at(1), LinkResult(echo(SuiteCommand("tour", {}))));
    EXPECT_EQ(out.results.at(2), LinkResult(LinkFailure::tooLarge));
    EXPECT_TRUE(std::holds_alternative<SuiteReply>(out.results.at(3)));
}

TEST(MemoryLinkTest, HeldAnswersComeWhenGivenWithTheHandlerOfThen) {
    auto link = MemoryLink::make();
    std::vector<std::string> seen;
    auto fennicReceiver = link->receiver(fennic);
    fennicReceiver->start([&](const SuiteCommand& c) {
        seen.push_back("fennic " + c.word);
        return echo(c);
    });
    link->receiver(gorrish)->start([&](const SuiteCommand& c) {
        seen.push_back("gorrish " + c.word);
        return echo(c);
    });
    link->holds = {fennic, gorrish};
    Outcome out;
    link->sender()->send(SuiteCommand("menu", {}), fennic, out.reply());
    link->sender()->send(SuiteCommand("gather", {}), gorrish, out.reply());
    link->sender()->send(SuiteCommand("tour", {}), fennic, out.reply());
    EXPECT_TRUE(seen.empty());
    fennicReceiver->stop();

    link->answerHeld(fennic);
    EXPECT_EQ(seen, (std::vector<std::string>{"fennic menu", "fennic tour"}));
    link->answerHeld(fennic);
    EXPECT_EQ(seen.size(), 2u);
    link->answerHeld();
    EXPECT_EQ(seen, (std::vector<std::string>{"fennic menu", "fennic tour", "gorrish gather"}));
    EXPECT_EQ(out.results.size(), 3u);
}

}  // namespace
}  // namespace ulv
