// Reading the window server's list: which records become windows and what missing fields read as.
#include "CommonCore/Geometry/ListedWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {

void PrintTo(const ListedWindow& w, std::ostream* os) {
    *os << "#" << w.number << " pid " << w.pid << " layer " << w.layer << " (" << w.bounds.origin.x << ", "
        << w.bounds.origin.y << ", " << w.bounds.size.width << " x " << w.bounds.size.height << ") alpha " << w.alpha
        << (w.isOnScreen ? " on screen" : " off screen");
}

namespace {

Plist bounds(double x, double y, double width, double height) {
    return Plist::dictionary({{"X", x}, {"Y", y}, {"Width", width}, {"Height", height}});
}

// A complete record; each case takes out or replaces fields.
Plist::Dictionary full() {
    return {{"kCGWindowNumber", 42},
            {"kCGWindowOwnerPID", 900},
            {"kCGWindowLayer", 0},
            {"kCGWindowBounds", bounds(10, 20, 300, 200)},
            {"kCGWindowAlpha", 0.5},
            {"kCGWindowIsOnscreen", true}};
}

Plist::Dictionary without(const char* key) {
    Plist::Dictionary d = full();
    d.erase(key);
    return d;
}

Plist::Dictionary with(const char* key, Plist value) {
    Plist::Dictionary d = full();
    d[key] = std::move(value);
    return d;
}

const ListedWindow expected(42, 900, 0, Rect(10, 20, 300, 200), 0.5, true);

ListedWindow expectedWith(double alpha, bool onScreen) {
    ListedWindow w = expected;
    w.alpha = alpha;
    w.isOnScreen = onScreen;
    return w;
}

struct Record {
    const char* name;
    Plist entry;
    std::optional<ListedWindow> window;
    friend void PrintTo(const Record& c, std::ostream* os) { *os << c.name; }
};

class ListedWindowRecord : public testing::TestWithParam<Record> {};

TEST_P(ListedWindowRecord, ReadsOrSkipsTheEntry) {
    const Record& c = GetParam();
    const std::vector<ListedWindow> windows = ListedWindow::windows(Plist::Array{c.entry});
    if (c.window) {
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows.front(), *c.window);
    } else {
        EXPECT_TRUE(windows.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListedWindowRecord,
    testing::Values(
        Record{"Complete", full(), expected},
        Record{"WithoutNumber", without("kCGWindowNumber"), std::nullopt},
        Record{"WithoutOwner", without("kCGWindowOwnerPID"), std::nullopt},
        Record{"WithoutLayer", without("kCGWindowLayer"), std::nullopt},
        Record{"WithoutBounds", without("kCGWindowBounds"), std::nullopt},
        Record{"BoundsNotADictionary", with("kCGWindowBounds", "10,20,300,200"), std::nullopt},
        Record{"BoundsWithoutHeight",
               with("kCGWindowBounds", Plist::dictionary({{"X", 1}, {"Y", 2}, {"Width", 3}})), std::nullopt},
        Record{"BoundsWithATextPart",
               with("kCGWindowBounds", Plist::dictionary({{"X", "1"}, {"Y", 2}, {"Width", 3}, {"Height", 4}})),
               std::nullopt},
        Record{"BoundsInIntegersAndFractions",
               with("kCGWindowBounds", Plist::dictionary({{"X", -5}, {"Y", 2.5}, {"Width", 300}, {"Height", 200}})),
               ListedWindow(42, 900, 0, Rect(-5, 2.5, 300, 200), 0.5, true)},
        Record{"NumberAsText", with("kCGWindowNumber", "42"), std::nullopt},
        Record{"NegativeNumber", with("kCGWindowNumber", -1), std::nullopt},
        Record{"NumberBeyond32Bits", with("kCGWindowNumber", 4294967296LL), std::nullopt},
        Record{"LargestNumber", with("kCGWindowNumber", 4294967295LL),
               ListedWindow(4294967295u, 900, 0, Rect(10, 20, 300, 200), 0.5, true)},
        Record{"FractionalOwner", with("kCGWindowOwnerPID", 900.5), std::nullopt},
        Record{"WholeRealOwner", with("kCGWindowOwnerPID", 900.0), expected},
        Record{"OwnerBeyond32Bits", with("kCGWindowOwnerPID", 2147483648LL), std::nullopt},
        Record{"NegativeLayer", with("kCGWindowLayer", -20),
               ListedWindow(42, 900, -20, Rect(10, 20, 300, 200), 0.5, true)},
        Record{"WithoutAlphaReadsOne", without("kCGWindowAlpha"), expectedWith(1, true)},
        Record{"AlphaAsTextReadsOne", with("kCGWindowAlpha", "half"), expectedWith(1, true)},
        Record{"WithoutOnScreenReadsFalse", without("kCGWindowIsOnscreen"), expectedWith(0.5, false)},
        Record{"OnScreenAsNumberOne", with("kCGWindowIsOnscreen", 1), expectedWith(0.5, true)},
        Record{"OnScreenAsNumberTwoReadsFalse", with("kCGWindowIsOnscreen", 2), expectedWith(0.5, false)},
        Record{"NotADictionary", Plist("window"), std::nullopt}),
    [](const testing::TestParamInfo<Record>& info) { return std::string(info.param.name); });

TEST(ListedWindowList, KeepsTheListsOrderAndSkipsOnlyUnreadableEntries) {
    Plist::Dictionary second = full();
    second["kCGWindowNumber"] = 7;
    const std::vector<ListedWindow> windows =
        ListedWindow::windows(Plist::Array{full(), without("kCGWindowLayer"), Plist(3), second});
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].number, 42u);
    EXPECT_EQ(windows[1].number, 7u);
}

TEST(ListedWindowList, AbsentListGivesNoWindows) {
    EXPECT_TRUE(ListedWindow::windows(std::nullopt).empty());
    EXPECT_TRUE(ListedWindow::windows(Plist::Array{}).empty());
}

}  // namespace
}  // namespace ulv
