// The belt of cards: modular offsets, who stands on the ring and who waits, each step's exchange,
// and where the waiting cards lie.
#include "OrrelanCore/Session/Belt.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulv {
namespace {

Belt belt(int count, int spun, int held = 9) { return *Belt::create(count, held, spun); }

TEST(Belt, AroundAndWrap) {
    struct Row {
        int value, count, around, wrap;
    };
    const Row table[] = {
        {5, 4, 1, 1},  {2, 4, 2, 2},  {-2, 4, 2, 2},  {3, 4, -1, 3}, {3, 5, -2, 3},
        {7, 0, 0, 0},  {7, -3, 0, 0}, {-1, 12, -1, 11}, {-13, 12, -1, 11}, {6, 12, 6, 6},
        {-6, 12, 6, 6}, {0, 1, 0, 0}, {-25, 5, 0, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.value << " of " << row.count);
        EXPECT_EQ(Belt::around(row.value, row.count), row.around);
        EXPECT_EQ(Belt::wrap(row.value, row.count), row.wrap);
    }
    std::vector<int> evenCount;
    for (int v = -2; v <= 1; ++v) evenCount.push_back(Belt::around(v, 4));
    EXPECT_EQ(evenCount, (std::vector<int>{2, -1, 0, 1}));  // half way is +n/2, never −n/2
}

TEST(Belt, TwelveCardsAtRest) {
    const Belt b = belt(12, 0);
    EXPECT_EQ(b.front(), 0);
    EXPECT_EQ(b.reach(), 4);
    EXPECT_EQ(b.waitingCount(), 3);
    const std::vector<std::pair<int, int>> onWheel{{8, -4}, {9, -3}, {10, -2}, {11, -1}, {0, 0},
                                                   {1, 1},  {2, 2},  {3, 3},   {4, 4}};
    for (const auto& [card, place] : onWheel) {
        EXPECT_TRUE(b.isOnWheel(card)) << card;
        EXPECT_EQ(b.place(card), place) << card;
    }
    for (int card : {5, 6, 7}) {
        EXPECT_FALSE(b.isOnWheel(card)) << card;
        EXPECT_EQ(b.place(card), std::nullopt) << card;
    }
    EXPECT_EQ(b.row(), (std::vector<int>{7, 6, 5}));
}

TEST(Belt, PlacesFollowSpunFarFromZero) {
    const Belt b = belt(12, -13);
    EXPECT_EQ(b.front(), 11);
    EXPECT_EQ(b.place(0), -12);
    EXPECT_EQ(b.place(11), -13);
}

TEST(Belt, EachStepSendsTheTrailingCardToTheRowAndTakesTheNext) {
    Belt forward = belt(12, 0);
    EXPECT_EQ(forward.exchange(1), (Belt::Exchange{8, 5, 5}));
    EXPECT_EQ(forward.spun(), 1);
    EXPECT_EQ(forward.row(), (std::vector<int>{8, 7, 6}));  // the leaver is first in the row
    EXPECT_EQ(forward.place(5), 5);

    Belt back = belt(12, 0);
    EXPECT_EQ(back.exchange(-1), (Belt::Exchange{4, 7, -5}));
    EXPECT_EQ(back.spun(), -1);
    EXPECT_EQ(back.row(), (std::vector<int>{6, 5, 4}));  // the leaver is last in the row
    EXPECT_EQ(back.place(7), -5);
}

TEST(Belt, NoRowWhileTheRingHoldsEveryCard) {
    for (int count : {0, 5, 9}) {
        SCOPED_TRACE(count);
        const Belt b = belt(count, 0);
        EXPECT_TRUE(b.row().empty());
        EXPECT_EQ(b.waitingCount(), 0);
        EXPECT_TRUE(b.rowFrames(400).empty());
        for (double x = 0; x < 400; x += 10) EXPECT_EQ(b.waiting(Point{x, 30}, 400), std::nullopt);
    }
    const Belt none = belt(0, 3);
    EXPECT_TRUE(none.isOnWheel(0));
    EXPECT_EQ(none.place(0), 3);
}

TEST(Belt, RefusesARingWithoutAMiddle) {
    for (int held : {8, 0, -1, -4}) EXPECT_EQ(Belt::create(12, held, 0), std::nullopt) << held;
    EXPECT_TRUE(Belt::create(12, 1, 0).has_value());
}

TEST(Belt, RowFramesAreCentredAndAllOneSize) {
    const auto frames = belt(12, 0).rowFrames(400);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames.at(7), Rect(56, 14, 92, 56));
    EXPECT_EQ(frames.at(6), Rect(154, 14, 92, 56));
    EXPECT_EQ(frames.at(5), Rect(252, 14, 92, 56));

    // A narrow area shrinks the cards, keeping their shape.
    const auto narrow = belt(12, 0).rowFrames(200);
    const double w = (200.0 - 48 - 12) / 3;
    EXPECT_DOUBLE_EQ(narrow.at(7).size.width, w);
    EXPECT_DOUBLE_EQ(narrow.at(7).size.height, 0.64 * w);
}

TEST(Belt, WaitingCardUnderThePoint) {
    const Belt b = belt(12, 0);
    struct Row {
        Point at;
        std::optional<int> card;
    };
    const Row table[] = {
        {{54, 42}, 7},              // 2 points left of the first frame
        {{52, 42}, std::nullopt},   // 4 points left of it
        {{150.9, 42}, 7},           // the gap's left half widens the card on the left
        {{151, 42}, 6},             // the middle of the gap takes the card on the right
        {{100, 8}, 7},              // 6 below, the lower edge inside
        {{100, 7.9}, std::nullopt},
        {{100, 75.9}, 7},
        {{100, 76}, std::nullopt},  // the upper edge of the widened frame is outside
        {{347, 42}, std::nullopt},  // the right edge of the last widened frame is outside
        {{346.9, 42}, 5},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.at.x << ", " << row.at.y);
        EXPECT_EQ(b.waiting(row.at, 400), row.card);
    }
}

}  // namespace
}  // namespace ulv
