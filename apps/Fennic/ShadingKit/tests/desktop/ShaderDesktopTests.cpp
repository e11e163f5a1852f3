// The shader on a real desktop with real xterms: a window rolled up behind a tinted strip at its
// corner, recorded and said to the suite; rolled down where the strip was dragged to; every window
// brought back at quit; and the minimizing the window manager leaves as the way to hide.
#include "ShadingKit/Engine/Shader.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "ShadingCore/Record/ParkedFile.h"
#include "ShadingKit/Record/ShadedRecord.h"
#include "ShadingKit/Tint/TitleBarColour.h"
#include "OnTheDesktop.h"
#include "Platform/X11/Property.h"
#include "ShadingKit/tests/RecordInFolder.h"
#include "TestSupport/Files.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <nlohmann/json.hpp>

#include <xcb/shape.h>

#include <filesystem>

namespace ulv {
namespace {

using namespace desktop;

using test::runUntil;
using test::Xterm;

class ShaderOnTheDesktop : public ::testing::Test {
protected:
    test::TemporaryFolder folder{"shader-record"};
    std::vector<std::string> heard;
    Subscription hearing;
    bool dock = false;
    std::unique_ptr<Shader> shader;

    void SetUp() override {
        hearing = NotificationCenter::distributed().onMain(StripsSaid::noticeName(), std::nullopt,
                                                           [this](const Notification& n) {
                                                               heard.push_back(n.object.value_or(""));
                                                           });
        Shader::Seams seams = Shader::Seams::live();
        auto record = std::make_shared<ShadedRecord>(std::make_shared<test::RecordInFolder>(folder.path()),
                                                     [](const LogMessage&) {});
        record->isRead = true;
        seams.record = record;
        seams.hidesInDock = [this] { return dock; };
        seams.say = [](const LogMessage& m) { std::cerr << "[Shading] " << m.text() << "\n"; };
        shader = std::make_unique<Shader>(std::move(seams));
    }

    std::string recordPath() const { return folder.path() + "/" + std::string(ParkedFile::name); }
    nlohmann::json record() const { return nlohmann::json::parse(test::contentOf(recordPath()), nullptr, false); }
    // The record once it holds `count` entries: what a roll-up learns after hiding the window (the
    // parked point, the Dock) is saved a moment later, so a record read at once may be the first save.
    nlohmann::json recordOf(std::size_t count, const std::function<bool(const nlohmann::json&)>& complete = {}) const {
        nlohmann::json saved;
        runUntil([&] {
            saved = record();
            return saved.is_array() && saved.size() == count && (!complete || complete(saved));
        });
        return saved;
    }

    // Rolls the xterm up and waits until it is hidden behind its strip.
    std::shared_ptr<Shader::Entry> shade(const Xterm& x) {
        auto element = AXWindows::element(x.number(), x.pid(), 2.0f);
        EXPECT_TRUE(element);
        if (!element) return nullptr;
        shader->shadeLive(*element, false);
        std::shared_ptr<Shader::Entry> found;
        runUntil([&] {
            for (const auto& e : shader->entries())
                if (e->windowID == x.number() && e->life.isAtRest()) found = e;
            return found != nullptr;
        });
        return found;
    }

    static bool shown(std::uint32_t number) {
        auto w = WindowList::window(number);
        return w && w->isOnScreen;
    }
    // Minimized, or parked with no more than a sliver on any display.
    static bool hidden(std::uint32_t number) {
        auto w = WindowList::window(number);
        return !w || !w->isOnScreen || OffScreen::isOutOfSight(w->bounds, Screens::displayBounds());
    }
    // How many rectangles the window's shape of that kind has: one for a whole window.
    static int shapeOf(std::uint32_t number, xcb_shape_kind_t kind) {
        auto x = X11::Connection::shared();
        auto r = x->reply<xcb_shape_get_rectangles_reply_t>(xcb_shape_get_rectangles(x->raw(), number, kind),
                                                            X11::Deadline::after(2));
        return r ? r->rectangles_len : -1;
    }
    static std::optional<std::uint32_t> currentDesktop() {
        auto x = X11::Connection::shared();
        auto r = x->reply<xcb_get_property_reply_t>(
            xcb_get_property(x->raw(), 0, x->root(), x->atom(X11::Atom::_NET_CURRENT_DESKTOP), XCB_ATOM_CARDINAL, 0, 1),
            X11::Deadline::after(2));
        const auto values = X11::cardinals(r.get());
        if (values.empty()) return std::nullopt;
        return values.front();
    }
    static void switchToDesktop(std::uint32_t desktop) {
        auto x = X11::Connection::shared();
        x->tellWindowManager(x->root(), X11::Atom::_NET_CURRENT_DESKTOP, {desktop, XCB_CURRENT_TIME, 0, 0, 0});
    }
    // Moved out of sight, not minimized.
    static bool parked(std::uint32_t number) {
        auto w = WindowList::window(number);
        return w && w->isOnScreen && OffScreen::isOutOfSight(w->bounds, Screens::displayBounds());
    }
    static std::optional<Point> cornerOf(const Xterm& x) {
        auto element = AXWindows::element(x.number(), x.pid(), 2.0f);
        return element ? AXWindows::position(*element) : std::nullopt;
    }
};

TEST_F(ShaderOnTheDesktop, shadingHidesTheWindowBehindATintedStripAtItsCornerRecordedAndSaid) {
    Xterm x("shade-me", "80x24+250+200", "xterm", {"-bg", "black"});
    ASSERT_TRUE(x.opened());
    const auto corner = cornerOf(x);
    ASSERT_TRUE(corner);
    // The bar's colour as the screen shows it before the window goes.
    const auto shownBar = barOnScreen(x.number());
    ASSERT_TRUE(shownBar) << "the screen never showed the window's bar";
    const std::array<int, 3> band = *shownBar;
    ASSERT_FALSE(near(band, {0xE6, 0xE6, 0xE6})) << "the bar must differ from an untinted strip's grey";

    auto entry = shade(x);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(runUntil([&] { return hidden(x.number()); })) << "the window is hidden";
    const auto stripNumber = entry->strip->number();
    ASSERT_TRUE(stripNumber);
    ASSERT_TRUE(runUntil([&] { return shown(*stripNumber); }));
    EXPECT_EQ(roleOf(*stripNumber), Suite::stripWindowIdentifier);
    EXPECT_EQ(listedFrame(*stripNumber)->origin, *corner) << "the strip stands at the window's corner";
    std::array<int, 3> painted{};
    EXPECT_TRUE(runUntil([&] {
        painted = commonest(onScreen(*stripNumber, Capture::Area{96, 1, 20, static_cast<int>(StripPanel::height()) - 2}));
        return near(painted, band);
    })) << "the strip shows " << show(painted) << ", the window's bar " << show(band);

    const auto saved = recordOf(1, [](const nlohmann::json& r) { return r[0].contains("parkedX"); });
    ASSERT_TRUE(saved.is_array() && saved.size() == 1) << saved.dump();
    EXPECT_EQ(saved[0]["pid"], x.pid());
    EXPECT_EQ(saved[0]["windowID"], x.number());
    EXPECT_EQ(saved[0]["restoreX"], corner->x);
    EXPECT_EQ(saved[0]["restoreY"], corner->y);
    for (const char* key : {"parkedX", "parkedY", "width", "height"}) EXPECT_TRUE(saved[0].contains(key)) << key;
    EXPECT_FALSE(saved[0].contains("lostSince"));
    EXPECT_FALSE(saved[0].contains("inDock")) << "parked, not minimized";

    const std::string pair = std::to_string(x.number()) + ":" + std::to_string(*stripNumber);
    EXPECT_TRUE(runUntil([&] { return !heard.empty() && heard.back().find(pair) != std::string::npos; }))
        << "the suite hears " << (heard.empty() ? std::string("nothing") : heard.back());
    EXPECT_TRUE(heard.back().starts_with("v1;"));
}

TEST_F(ShaderOnTheDesktop, rollingDownPutsTheWindowWhereTheDraggedStripNowStands) {
    Xterm x("drag-strip", "80x24+300+250");
    ASSERT_TRUE(x.opened());
    auto entry = shade(x);
    ASSERT_TRUE(entry);
    const auto stripNumber = *entry->strip->number();
    ASSERT_TRUE(runUntil([&] { return shown(stripNumber); }));
    const Rect before = *listedFrame(stripNumber);
    const int barX = static_cast<int>(before.minX() + 140), barY = static_cast<int>(before.minY() + before.height() / 2);
    ASSERT_TRUE(test::XTools::drag(barX, barY, 160, 120));
    ASSERT_TRUE(runUntil([&] { return listedFrame(stripNumber)->minX() > before.minX() + 100; }));
    ASSERT_TRUE(runUntil([&] { return entry->strip->frame() == *listedFrame(stripNumber); }));
    const Point dragged = listedFrame(stripNumber)->origin;

    shader->unshade(entry, true, false, std::nullopt);
    ASSERT_TRUE(runUntil([&] { return shader->entries().empty(); }));
    ASSERT_TRUE(runUntil([&] { return shown(x.number()); }));
    const auto back = cornerOf(x);
    ASSERT_TRUE(back);
    EXPECT_LE(std::abs(back->x - dragged.x), 2) << ::testing::PrintToString(*back) << " for " << ::testing::PrintToString(dragged);
    EXPECT_LE(std::abs(back->y - dragged.y), 2) << ::testing::PrintToString(*back) << " for " << ::testing::PrintToString(dragged);
    EXPECT_FALSE(shown(stripNumber)) << "the strip is gone";
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "nothing is left rolled up";
}

TEST_F(ShaderOnTheDesktop, quittingBringsEveryWindowBackAndRemovesTheRecord) {
    Xterm a("quit-a", "60x10+100+100");
    Xterm b("quit-b", "60x10+700+400");
    ASSERT_TRUE(a.opened() && b.opened());
    const auto cornerA = cornerOf(a), cornerB = cornerOf(b);
    ASSERT_TRUE(shade(a));
    ASSERT_TRUE(shade(b));
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    ASSERT_EQ(recordOf(2).size(), 2u);

    shader->bringAllBack(true);
    EXPECT_TRUE(shader->entries().empty());
    EXPECT_TRUE(runUntil([&] { return shown(a.number()) && shown(b.number()); }));
    EXPECT_EQ(cornerOf(a), cornerA);
    EXPECT_EQ(cornerOf(b), cornerB);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
}

TEST_F(ShaderOnTheDesktop, aStripWaitsUnseenForTheNextWindowAndComesInAtItsCorner) {
    Xterm a("spare-a", "60x10+100+100");
    Xterm b("spare-b", "70x12+600+300");
    ASSERT_TRUE(a.opened() && b.opened());
    const auto cornerB = cornerOf(b);
    ASSERT_TRUE(cornerB);
    ASSERT_TRUE(shade(a));
    if (!parked(a.number())) GTEST_SKIP() << "this window manager keeps windows in sight: no strip waits";
    ASSERT_TRUE(runUntil([&] { return shader->spareStrip() != nullptr; })) << "a strip is readied after a parking";
    const std::uint32_t spare = *shader->spareStrip()->number();
    ASSERT_TRUE(runUntil([&] { return shown(spare); })) << "the window manager takes it on while it waits";
    // Where the window manager lets it wait out of sight it stands in for the next window; where it
    // brings it into sight, it is let go there.
    const bool waits =
        runUntil([&] { return shader->spareStrip() == nullptr || hidden(spare); }) && shader->spareStrip();
    std::cerr << "the spare " << (waits ? "waits out of sight" : "was let go") << "\n";
    if (waits) EXPECT_EQ(shapeOf(spare, XCB_SHAPE_SK_BOUNDING), 0) << "nothing of it shows while it waits";
    else EXPECT_TRUE(runUntil([&] { return !shown(spare); })) << "a spare in sight is let go";

    auto entry = shade(b);
    ASSERT_TRUE(entry);
    const auto strip = entry->strip->number();
    ASSERT_TRUE(strip);
    EXPECT_EQ(*strip == spare, waits);
    ASSERT_TRUE(runUntil([&] { return shown(*strip) && listedFrame(*strip)->origin == *cornerB; }))
        << "the strip stands at the window's corner";
    EXPECT_TRUE(runUntil([&] { return hidden(b.number()); }));
    for (const auto kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        EXPECT_EQ(shapeOf(*strip, kind), 1) << "whole again: it shows and takes presses";
    std::array<int, 3> painted{};
    EXPECT_TRUE(runUntil([&] {
        painted = commonest(onScreen(*strip, Capture::Area{96, 1, 20, static_cast<int>(StripPanel::height()) - 2}));
        return !near(painted, {0, 0, 0});
    })) << "the strip is painted where it comes in, not left unseen: " << show(painted);

    shader->bringAllBack(true);
    EXPECT_EQ(shader->spareStrip(), nullptr);
    EXPECT_TRUE(runUntil([&] { return !shown(spare) && !shown(*strip); })) << "no strip is left at quit";
}

TEST_F(ShaderOnTheDesktop, aStripWaitingOnAnotherDesktopGivesWayToANewOneOnTodays) {
    Xterm a("away-a", "60x10+100+100");
    ASSERT_TRUE(a.opened());
    ASSERT_TRUE(shade(a));
    if (!parked(a.number())) GTEST_SKIP() << "this window manager keeps windows in sight: no strip waits";
    ASSERT_TRUE(runUntil([&] { return shader->spareStrip() != nullptr; }));
    const std::uint32_t spare = *shader->spareStrip()->number();
    ASSERT_TRUE(runUntil([&] { return shown(spare); }));
    if (!runUntil([&] { return shader->spareStrip() == nullptr || hidden(spare); }) || !shader->spareStrip())
        GTEST_SKIP() << "this window manager brings the spare into sight: none waits";
    const auto before = currentDesktop();
    ASSERT_TRUE(before);
    switchToDesktop(*before + 1);
    if (!runUntil([&] { return currentDesktop() == *before + 1; })) GTEST_SKIP() << "a desktop of one desktop";
    ASSERT_TRUE(runUntil([&] { return !shown(spare); })) << "the spare waits on the desktop it was made on";

    Xterm b("away-b", "70x12+600+300");
    ASSERT_TRUE(b.opened());
    const auto cornerB = cornerOf(b);
    ASSERT_TRUE(cornerB);
    auto entry = shade(b);
    ASSERT_TRUE(entry);
    const auto strip = entry->strip->number();
    ASSERT_TRUE(strip);
    EXPECT_NE(*strip, spare) << "a new strip, on today's desktop";
    EXPECT_TRUE(runUntil([&] { return shown(*strip) && listedFrame(*strip)->origin == *cornerB; }))
        << "the strip stands at the window's corner on today's desktop";

    shader->bringAllBack(true);
    switchToDesktop(*before);
    EXPECT_TRUE(runUntil([&] { return currentDesktop() == before; }));
}

TEST_F(ShaderOnTheDesktop, theMinimizingPathMinimizesAndRestores) {
    // Minimized when the hub's setting says so, and for a window so wide that the window manager
    // keeps more than a sliver of it in sight wherever it is asked to go.
    for (bool intoDock : {false, true}) {
        dock = intoDock;
        Xterm x(intoDock ? "into-dock" : "minimized-instead", intoDock ? "60x10+400+300" : "200x70+50+40");
        ASSERT_TRUE(x.opened());
        const auto corner = cornerOf(x);
        auto entry = shade(x);
        ASSERT_TRUE(entry);
        auto element = AXWindows::element(x.number(), x.pid(), 2.0f);
        ASSERT_TRUE(element);
        EXPECT_TRUE(hidden(x.number()));
        if (!intoDock && !entry->inDock) {
            // A window manager that lets a window go wherever it is asked (xfwm4) hides even this
            // one by parking: nothing to minimize.
            EXPECT_EQ(test::windowManager(), "xfwm4") << "openbox keeps a tenth of this window in sight, icewm all of it";
            EXPECT_FALSE(AXRead::boolean(*element, "AXMinimized", true));
            shader->unshade(entry, false, false, std::nullopt);
            ASSERT_TRUE(runUntil([&] { return shader->entries().empty(); }));
            continue;
        }
        EXPECT_TRUE(AXRead::boolean(*element, "AXMinimized", false)) << "minimized while rolled up";
        EXPECT_TRUE(entry->inDock);
        const auto saved = recordOf(1, [](const nlohmann::json& r) { return r[0].value("inDock", false); });
        EXPECT_TRUE(saved.is_array() && !saved.empty() && saved[0].value("inDock", false)) << saved.dump();

        shader->unshade(entry, false, false, std::nullopt);
        ASSERT_TRUE(runUntil([&] { return shader->entries().empty(); }));
        EXPECT_FALSE(AXRead::boolean(*element, "AXMinimized", true));
        EXPECT_TRUE(runUntil([&] { return shown(x.number()); }));
        // The window manager shows the window coming out of the Dock before it stands still.
        EXPECT_TRUE(runUntil([&] { return cornerOf(x) == corner; })) << ::testing::PrintToString(cornerOf(x));
    }
}

}  // namespace
}  // namespace ulv
