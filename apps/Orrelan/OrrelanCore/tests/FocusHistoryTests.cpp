// The order in which windows were last used.
#include "OrrelanCore/Session/FocusHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Numbers = std::vector<std::uint32_t>;

FocusHistory history(const Numbers& order) {
    FocusHistory h;
    h.seen(order);
    return h;
}

TEST(FocusHistory, UsedWindowComesFirst) {
    struct Row {
        std::uint32_t used;
        Numbers after;
    };
    const Row table[] = {
        {5, {5, 3, 9}},     // already first: nothing changes
        {3, {3, 5, 9}},     // from the middle
        {9, {9, 5, 3}},     // from the end
        {4, {4, 5, 3, 9}},  // new
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.used);
        FocusHistory h = history({5, 3, 9});
        h.used(row.used);
        EXPECT_EQ(h.order(), row.after);
    }
    FocusHistory empty;
    empty.used(2);
    EXPECT_EQ(empty.order(), Numbers{2});
}

TEST(FocusHistory, NewWindowsGoBehindAndGoneOnesAreForgottenOnlyWhenAsked) {
    FocusHistory h = history({5, 3, 9});
    h.seen({9, 4, 3, 4});
    EXPECT_EQ(h.order(), (Numbers{5, 3, 9, 4}));
    h.seen({9, 4}, true);
    EXPECT_EQ(h.order(), (Numbers{9, 4}));
    h.seen({}, false);
    EXPECT_EQ(h.order(), (Numbers{9, 4}));
    h.seen({}, true);
    EXPECT_TRUE(h.order().empty());
}

TEST(FocusHistory, ItemsInFocusOrderThenTheRestAsGiven) {
    struct Item {
        std::uint32_t number;
        std::string name;
        bool operator==(const Item&) const = default;
    };
    auto names = [](const std::vector<Item>& items) {
        std::string out;
        for (const auto& i : items) out += i.name;
        return out;
    };
    const FocusHistory h = history({5, 3, 9});
    const std::vector<Item> items{{9, "a"}, {7, "b"}, {3, "c"}, {8, "d"}, {3, "e"}, {5, "f"}};
    EXPECT_EQ(names(h.inOrder(items, &Item::number)), "fceabd");  // 5, 3 3 (as given), 9, then 7 and 8
    EXPECT_EQ(names(FocusHistory().inOrder(items, &Item::number)), "abcdef");
    EXPECT_EQ(history({2}).inOrder(std::vector<std::uint32_t>{9, 7, 3, 8}, [](std::uint32_t n) { return n; }),
              (Numbers{9, 7, 3, 8}));
    EXPECT_EQ(h.inOrder(std::vector<std::uint32_t>{9, 7, 3, 8}, [](std::uint32_t n) { return n; }),
              (Numbers{3, 9, 7, 8}));
}

}  // namespace
}  // namespace ulv
