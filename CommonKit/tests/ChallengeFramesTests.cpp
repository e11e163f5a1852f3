// Reading the challenges said back in frames 2 and 3.
#include "CommonKit/Link/ChallengeFrames.h"

#include "CommonCore/Protocol/SuiteFrame.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using Bytes = Plist::Data;

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes asked(16, 0xA1);
const Bytes other(16, 0xB2);
const Bytes command = *SuiteFrame::payload(SuiteCommand("tour", {}));
const Bytes answer = SuiteFrame::payload(SuiteReply(Plist::Dictionary{{"done", Plist(true)}}));

TEST(ChallengeFramesTest, CommandMustSayBackTheChallengeFirst) {
    struct Case {
        const char* what;
        Bytes payload;
        bool saidBack;
    };
    const std::vector<Case> cases{
        {"31 bytes", join({asked, Bytes(15, 0)}), false},
        {"other first 16", join({other, other, command}), false},
        {"empty", {}, false},
        {"just both challenges", join({asked, other}), true},
        {"whole", join({asked, other, command}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChallengeFrames::readCommand(c.payload, asked).has_value(), c.saidBack) << c.what;
}

TEST(ChallengeFramesTest, CommandPartGivesTheSendersChallengeAndTheCommand) {
    auto part = ChallengeFrames::readCommand(join({asked, other, command}), asked);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->senderChallenge, other);
    EXPECT_EQ(part->command, SuiteCommand("tour", {}));
    auto unreadable = ChallengeFrames::readCommand(join({asked, other, Bytes{1, 2, 3}}), asked);
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->command, std::nullopt);
}

TEST(ChallengeFramesTest, AnswerPartTellsWithheldUnreadableAndReadAnswers) {
    EXPECT_FALSE(ChallengeFrames::readAnswer({}, asked));
    EXPECT_FALSE(ChallengeFrames::readAnswer(Bytes(asked.begin(), asked.begin() + 15), asked));
    EXPECT_FALSE(ChallengeFrames::readAnswer(join({other, answer}), asked));

    auto withheld = ChallengeFrames::readAnswer(asked, asked);
    ASSERT_TRUE(withheld);
    EXPECT_TRUE(withheld->withheld);

    auto unreadable = ChallengeFrames::readAnswer(join({asked, Bytes{9, 9}}), asked);
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(unreadable->withheld);
    EXPECT_EQ(unreadable->reply, std::nullopt);

    auto read = ChallengeFrames::readAnswer(join({asked, answer}), asked);
    ASSERT_TRUE(read && read->reply);
    EXPECT_EQ(read->reply->values().at("done"), Plist(true));
}

}  // namespace
}  // namespace ulv
