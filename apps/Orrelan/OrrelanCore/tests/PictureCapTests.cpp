// The pictures' memory rule: costs, which pictures are worth taking, and which are dropped for a new one.
#include "OrrelanCore/Pictures/PictureCap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace ulv {
namespace {

using Held = std::map<std::uint32_t, std::int64_t>;
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();

TEST(PictureCap, costsFourBytesAPixel) {
    struct Case { std::int64_t width, height, cost; };
    for (const Case c : {Case{1920, 1080, 8'294'400}, Case{-5, 100, 0}, Case{100, -5, 0}, Case{0, 100, 0},
                         Case{most, 2, most}, Case{most / 4, 1, most / 4 * 4}, Case{most / 4 + 1, 1, most},
                         Case{3'037'000'500, 3'037'000'500, most}})
        EXPECT_EQ(PictureCap::cost(c.width, c.height), c.cost) << c.width << " x " << c.height;
    EXPECT_EQ(PictureCap().bytes, 104'857'600);
    EXPECT_EQ(PictureCap(10).bytes, 10);
}

TEST(PictureCap, worthTakingCountsOnlyThePicturesNearerThanIt) {
    const std::vector<std::uint32_t> nearestFirst{1, 2, 3};
    const PictureCap cap(100);
    struct Case { const char* name; std::uint32_t window; std::int64_t cost; Held held; bool worth; };
    for (const Case& c : {
             Case{"FrontEvenPastTheCap", 1, 500, {{2, 90}}, true},
             Case{"NotAmongTheWindows", 9, 1, {}, false},
             Case{"FitsBesideTheNearer", 3, 20, {{1, 40}, {2, 40}}, true},
             Case{"JustPastTheCap", 3, 21, {{1, 40}, {2, 40}}, false},
             Case{"FartherPicturesDoNotCount", 2, 60, {{1, 40}, {3, 90}}, true},
             Case{"ItsOwnOldPictureDoesNotCount", 2, 60, {{1, 40}, {2, 90}}, true},
             Case{"HugeCostsDoNotWrapAround", 3, most, {{1, most}, {2, most}}, false},
         })
        EXPECT_EQ(PictureCap::isWorthTaking(c.window, c.cost, c.held, nearestFirst, cap), c.worth) << c.name;
}

TEST(PictureCap, dropsTheFarthestUntilTheNewPictureFits) {
    const std::vector<std::uint32_t> nearestFirst{1, 2, 3, 4};
    const PictureCap cap(100);
    struct Case { const char* name; Held held; std::uint32_t window; std::int64_t cost; std::vector<std::uint32_t> dropped; };
    for (const Case& c : {
             Case{"ExactlyTheCapDropsNothing", {{1, 30}, {2, 30}}, 3, 40, {}},
             Case{"FarthestFirst", {{1, 30}, {2, 30}, {4, 30}}, 3, 40, {4}},
             Case{"StopsAsSoonAsItFits", {{1, 30}, {2, 30}, {4, 30}}, 3, 70, {4, 2}},
             Case{"MissingOnesFirstHigherNumberFirst", {{1, 10}, {5, 40}, {9, 40}}, 3, 51, {9, 5}},
             Case{"ItsOldPictureIsReplacedNotCounted", {{1, 50}, {3, 50}}, 3, 50, {}},
             Case{"TooLargeAloneDropsAllOthers", {{1, 10}, {2, 10}}, 3, 500, {2, 1}},
             Case{"HugeCostsDoNotWrapAround", {{1, most}, {2, most}}, 3, most, {2, 1}},
         })
        EXPECT_EQ(PictureCap::dropping(c.held, {c.window, c.cost}, nearestFirst, cap), c.dropped) << c.name;
    // Both missing ones go before any that is listed, however far.
    EXPECT_EQ(PictureCap::dropping({{4, 50}, {5, 50}, {9, 50}}, {1, 100}, nearestFirst, cap),
              (std::vector<std::uint32_t>{9, 5, 4}));
}

}  // namespace
}  // namespace ulv
