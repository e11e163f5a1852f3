// The store of the wheel's pictures: which to take, keeping under the cap, forgetting; and saying a
// kind of failure once an opening.
#include "OrrelanCore/Pictures/PictureStore.h"
#include "OrrelanCore/Pictures/SaidOnceAnOpening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Numbers = std::vector<std::uint32_t>;

TEST(PictureStore, wantsPicturesNeitherKeptNorBeingTaken) {
    PictureStore<std::string> store;
    const Numbers among{4, 1, 2, 3};
    EXPECT_EQ(store.wanted(among, std::nullopt), among);
    store.began(Numbers{1});
    store.keep("two", 2, 10, among);
    EXPECT_EQ(store.wanted(among, std::nullopt), (Numbers{4, 3}));
    // Asked again, a window is wanted even with a picture or one on the way.
    EXPECT_EQ(store.wanted(among, 2u), Numbers{2});
    EXPECT_EQ(store.wanted(among, 1u), Numbers{1});
    EXPECT_EQ(store.wanted(among, 8u), Numbers{});
    store.ended(1);
    EXPECT_EQ(store.wanted(among, std::nullopt), (Numbers{4, 1, 3}));
}

TEST(PictureStore, keepReplacesAWindowsPictureAndItsCost) {
    PictureStore<std::string> store(PictureCap(100));
    const Numbers nearestFirst{1, 2};
    EXPECT_TRUE(store.keep("first", 2, 60, nearestFirst).empty());
    EXPECT_TRUE(store.keep("second", 2, 70, nearestFirst).empty());
    ASSERT_NE(store.picture(2), nullptr);
    EXPECT_EQ(*store.picture(2), "second");
    EXPECT_EQ(store.count(), 1u);
    // Only the second picture's 70 counts: 30 more fit beside it, 31 do not.
    EXPECT_TRUE(store.keep("front", 1, 30, nearestFirst).empty());
    EXPECT_FALSE(store.isWorthTaking(2, 71, nearestFirst));
    EXPECT_TRUE(store.isWorthTaking(2, 70, nearestFirst));
}

TEST(PictureStore, keepDropsTheFarthestPicturesForRoom) {
    PictureStore<int> store(PictureCap(100));
    const Numbers nearestFirst{1, 2, 3};
    store.keep(3, 3, 50, nearestFirst);
    store.keep(2, 2, 40, nearestFirst);
    EXPECT_EQ(store.keep(1, 1, 30, nearestFirst), Numbers{3});
    EXPECT_EQ(store.picture(3), nullptr);
    EXPECT_EQ(store.count(), 2u);
    // The dropped picture's cost went with it.
    EXPECT_TRUE(store.isWorthTaking(3, 30, nearestFirst));
    EXPECT_EQ(store.picture(8), nullptr);
}

TEST(PictureStore, forgettingAllKeepsThePicturesBeingTakenMarked) {
    PictureStore<int> store;
    const Numbers among{1, 2, 3};
    store.keep(1, 1, 10, among);
    store.keep(2, 2, 10, among);
    store.began(Numbers{3});
    store.forget(1);
    EXPECT_EQ(store.picture(1), nullptr);
    EXPECT_EQ(store.count(), 1u);
    store.forgetAll();
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(store.wanted(among, std::nullopt), (Numbers{1, 2}));
}

TEST(SaidOnceAnOpening, saysEachKindOnceAnOpening) {
    SaidOnceAnOpening said;
    EXPECT_TRUE(said.mayYetSay("timeout", 1));
    EXPECT_FALSE(said.mayYetSay("timeout", 1));
    EXPECT_TRUE(said.mayYetSay("denied", 1));
    EXPECT_TRUE(said.mayYetSay("timeout", 2));
    EXPECT_FALSE(said.mayYetSay("timeout", 2));
    EXPECT_TRUE(said.mayYetSay("denied", 2));
    // Going back to an earlier opening number is a new opening too.
    EXPECT_TRUE(said.mayYetSay("timeout", 1));
}

}  // namespace
}  // namespace ulv
