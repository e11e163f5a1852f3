// Parking over windows that go where they are told, refuse to move, or are kept in sight by the
// window manager: the desk never leaves a window showing at a spot, and says what it did.
#include "ShadingKit/Access/LiveShadeDesk.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ulv {
namespace {

using Kind = HideLook::Parking::Kind;

// A window whose window manager puts it where `lands` says; it remembers every position it was given.
class PlacedWindow final : public ShadeWindow {
public:
    std::function<std::optional<Point>(Point asked)> lands;
    bool minimizes = true;

    mutable Point at{100, 100};
    mutable std::vector<Point> asked;
    mutable bool minimized = false;
    mutable int positionReads = 0;

    std::optional<std::uint32_t> number() const override { return 5; }
    std::int32_t pid() const override { return 4242; }
    bool isOwn() const override { return false; }
    bool isMinimized() const override { return minimized; }
    std::optional<Point> position() const override {
        ++positionReads;
        return readable ? std::optional<Point>(at) : std::nullopt;
    }
    std::optional<Size> size() const override { return Size{400, 300}; }
    bool isSame(const ShadeWindow& other) const override { return &other == this; }
    bool bringBack(Point, Size, const std::vector<Rect>&) const override { return false; }
    Reading readPosition() const override { return Reading{position(), false}; }
    std::optional<std::string> title() const override { return "Notes"; }
    void move(Point to) const override { setPosition(to); }
    bool moveChecked(Point, Size, const std::vector<Rect>&) const override { return false; }
    bool canMove() const override { return movable; }
    bool isFullScreen() const override { return fullScreen; }
    void setPosition(Point to) const override {
        asked.push_back(to);
        if (auto landed = lands(to)) at = *landed;
    }
    bool setMinimized(bool m) const override {
        if (!minimizes) return false;
        minimized = m;
        return true;
    }
    void withEnhancedUIOff(const std::function<void()>& body) const override { body(); }
    bool restore(Point, Size, const std::vector<Rect>&, bool, bool, std::optional<std::uint32_t>) const override {
        return false;
    }
    void closeOrMinimize(Shader::AfterUnshading) const override {}
    bool isStandardWindow() const override { return true; }
    void raise() const override {}

    bool readable = true;
    bool movable = true;
    bool fullScreen = false;
};

const std::vector<Rect> display{Rect(0, 0, 1920, 1080)};
const Point from{100, 100};
const Size size{400, 300};
const Point spot = OffScreen::spot(size, from, display, OffScreen::fennicShowing);

TEST(Parking, aWindowThatGoesWhereItIsToldIsParkedThere) {
    PlacedWindow w;
    w.lands = [](Point p) { return p; };
    const auto parking = LiveShadeDesk().park(w, from, size, display);
    EXPECT_EQ(parking, HideLook::Parking::parked(from, spot, size, "Notes"));
    EXPECT_EQ(w.asked, std::vector<Point>{spot});
}

TEST(Parking, aWindowStoppedWhereItNoLongerShowsIsParkedWhereItStopped) {
    PlacedWindow w;
    const Point stopped{1920 - 40, 1080 - 30};  // a tenth of it still on the display
    w.lands = [&](Point) { return stopped; };
    const auto parking = LiveShadeDesk().park(w, from, size, display);
    EXPECT_EQ(parking, HideLook::Parking::parked(from, stopped, size, "Notes"));
}

TEST(Parking, aWindowThatRefusesToMoveIsReportedUnmovedAndSetBack) {
    struct Case {
        const char* name;
        std::function<std::optional<Point>(Point)> lands;
        bool readable;
    };
    for (const Case& c : {Case{"stays put", [](Point) { return std::optional<Point>(); }, true},
                          Case{"moves by two points at most", [](Point) { return std::optional<Point>(Point{102, 98}); }, true},
                          Case{"cannot be read back", [](Point p) { return std::optional<Point>(p); }, false}}) {
        PlacedWindow w;
        w.lands = c.lands;
        w.readable = c.readable;
        EXPECT_EQ(LiveShadeDesk().park(w, from, size, display).kind, Kind::unmoved) << c.name;
        ASSERT_EQ(w.asked.size(), 2u) << c.name;
        EXPECT_EQ(w.asked.back(), from) << c.name << ": set back where it was";
        EXPECT_FALSE(w.minimized) << c.name;
    }
}

TEST(Parking, aWindowKeptInSightIsSetBackAndMinimizedOrSaidNotHiddenWhenThatFailsToo) {
    const Point kept{1920 - 200, 1080 - 150};
    PlacedWindow w;
    w.lands = [&](Point p) { return p == from ? from : kept; };
    EXPECT_EQ(LiveShadeDesk().park(w, from, size, display), HideLook::Parking::minimized(from, size, "Notes"));
    EXPECT_EQ(w.asked, (std::vector<Point>{spot, from}));
    EXPECT_TRUE(w.minimized);
    EXPECT_EQ(w.at, from) << "it comes out of the Dock where it was";

    PlacedWindow stubborn;
    stubborn.lands = w.lands;
    stubborn.minimizes = false;
    EXPECT_EQ(LiveShadeDesk().park(stubborn, from, size, display), HideLook::Parking::notHidden(kept));
    EXPECT_EQ(stubborn.at, from);
}

TEST(CanShade, takesOnlyAMovableReadableWindowNeitherFullScreenNorMinimizedNorOneOfOurOwnByAccessibility) {
    const LiveShadeDesk desk;
    PlacedWindow w;
    w.lands = [](Point p) { return p; };
    EXPECT_TRUE(desk.canShade(w, 1));
    EXPECT_FALSE(desk.canShade(w, 4242)) << "this process's window, but not as its own";
    EXPECT_EQ(w.positionReads, 1) << "refused before anything is read";
    w.readable = false;
    EXPECT_FALSE(desk.canShade(w, 1));
    w.readable = true;
    w.movable = false;
    EXPECT_FALSE(desk.canShade(w, 1));
    w.movable = true;
    w.fullScreen = true;
    EXPECT_FALSE(desk.canShade(w, 1));
    w.fullScreen = false;
    w.minimized = true;
    EXPECT_FALSE(desk.canShade(w, 1));
}

}  // namespace
}  // namespace ulv
