// Reading window-list records into the desk's windows: the required keys and the defaults.
#include "OrrelanKit/Desk/DeskWindow.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

Plist record(std::initializer_list<std::pair<const std::string, Plist>> without) {
    Plist::Dictionary d{
        {"kCGWindowNumber", Plist(42)},
        {"kCGWindowOwnerPID", Plist(700)},
        {"kCGWindowLayer", Plist(0)},
        {"kCGWindowBounds", Plist::dictionary({{"X", Plist(10)}, {"Y", Plist(20)}, {"Width", Plist(300.5)}, {"Height", Plist(200)}})},
        {"kCGWindowOwnerName", Plist(std::string("xterm"))},
        {"kCGWindowName", Plist(std::string("shell"))},
        {"kCGWindowAlpha", Plist(0.5)},
        {"kCGWindowIsOnscreen", Plist(true)},
    };
    for (const auto& [key, value] : without) {
        if (value.isText() && *value.asText() == "-") d.erase(key);
        else d[key] = value;
    }
    return Plist::dictionary(std::move(d));
}

const Plist missing(std::string("-"));

TEST(DeskWindow, ReadsEveryFieldOfACompleteRecord) {
    auto w = DeskWindow::fromDescription(record({}));
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (DeskWindow{42, 700, "xterm", "shell", 0, 0.5, Rect(10, 20, 300.5, 200), true}));
}

struct Case {
    const char* what;
    std::string key;
    Plist value;
    std::optional<DeskWindow> expected;
};

TEST(DeskWindow, MissingOrMistypedKeysDropTheWindowOrTakeTheirDefaults) {
    const DeskWindow full{42, 700, "xterm", "shell", 0, 0.5, Rect(10, 20, 300.5, 200), true};
    auto with = [&](auto change) {
        DeskWindow w = full;
        change(w);
        return std::optional<DeskWindow>(w);
    };
    const std::vector<Case> cases{
        {"no number", "kCGWindowNumber", missing, std::nullopt},
        {"a text for a number", "kCGWindowNumber", Plist(std::string("42")), std::nullopt},
        {"a negative number", "kCGWindowNumber", Plist(-1), std::nullopt},
        {"no owner", "kCGWindowOwnerPID", missing, std::nullopt},
        {"no layer", "kCGWindowLayer", missing, std::nullopt},
        {"bounds without a height", "kCGWindowBounds", Plist::dictionary({{"X", Plist(1)}, {"Y", Plist(1)}, {"Width", Plist(1)}}),
         std::nullopt},
        {"bounds as a text", "kCGWindowBounds", Plist(std::string("0 0 1 1")), std::nullopt},
        {"no name", "kCGWindowName", missing, with([](DeskWindow& w) { w.title = ""; })},
        {"a number for a name", "kCGWindowName", Plist(7), with([](DeskWindow& w) { w.title = ""; })},
        {"no owner name", "kCGWindowOwnerName", missing, with([](DeskWindow& w) { w.app = ""; })},
        {"no alpha", "kCGWindowAlpha", missing, with([](DeskWindow& w) { w.alpha = 1; })},
        {"no on-screen flag", "kCGWindowIsOnscreen", missing, with([](DeskWindow& w) { w.onScreen = false; })},
        {"a text for the on-screen flag", "kCGWindowIsOnscreen", Plist(std::string("yes")),
         with([](DeskWindow& w) { w.onScreen = false; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeskWindow::fromDescription(record({{c.key, c.value}})), c.expected) << c.what;
}

TEST(DeskWindow, AListKeepsTheReadableRecordsInOrderAndAnyOtherShapeIsEmpty) {
    Plist::Array records{record({{"kCGWindowNumber", Plist(1)}}), Plist(3), record({{"kCGWindowLayer", missing}}),
                         record({{"kCGWindowNumber", Plist(2)}})};
    auto listed = DeskWindow::list(records);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].number, 1u);
    EXPECT_EQ(listed[1].number, 2u);
    EXPECT_TRUE(DeskWindow::list(std::nullopt).empty());
    EXPECT_FALSE(DeskWindow::fromDescription(Plist::array({})));
}

}  // namespace
}  // namespace ulv::orrelan
