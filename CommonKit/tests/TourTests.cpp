// A tour's progress in its settings store: done, the step, and reset.
#include "CommonKit/Desktop/Tour.h"

#include "CommonCore/State/MemoryStore.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

class StillTour : public Tour {
public:
    using Tour::Tour;
    void play() override {}
    bool isShowing() const override { return false; }
};

TEST(Tour, savedKeysFollowTheName) {
    EXPECT_EQ(Tour::savedKeys("wheel").done, "wheelDone");
    EXPECT_EQ(Tour::savedKeys("wheel").step, "wheelStep");
}

TEST(Tour, isDoneReadsTheDoneKeyAndResetRemovesBothKeys) {
    MemoryStore store;
    StillTour tour("wheel", store);
    int changes = 0;
    tour.onStateChanged = [&] { ++changes; };
    EXPECT_FALSE(tour.isDone());
    store.set(Plist(true), "wheelDone");
    store.set(Plist(4), "wheelStep");
    store.set(Plist(true), "otherDone");
    EXPECT_TRUE(tour.isDone());
    tour.reset();
    EXPECT_FALSE(tour.isDone());
    EXPECT_FALSE(store.object("wheelStep"));
    EXPECT_EQ(store.object("otherDone"), Plist(true));
    EXPECT_EQ(changes, 1);
}

TEST(Tour, aDoneKeyOfAnotherKindIsNotDone) {
    MemoryStore store;
    store.set(Plist("yes"), "wheelDone");
    EXPECT_FALSE(StillTour("wheel", store).isDone());
}

}  // namespace
}  // namespace ulv
