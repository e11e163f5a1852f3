// The wheel's bars without a screen: the widths and frames of pills, segments, the filter field, its
// caret and count, the slack of their hit tests, and how pills that do not apply look.
#include "OrrelanKit/Bars/WheelBars.h"
#include "OrrelanKit/Wheel/WheelLook.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

namespace ulv::orrelan {
namespace {

QString words(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }
double titleWidth(Action a) { return widthUp(words(title(a)), wheelFont(13, QFont::Medium)); }

double midX(const Rect& r) { return r.minX() + r.width() / 2; }
double midY(const Rect& r) { return r.minY() + r.height() / 2; }

Window window(WindowState state = WindowState::onScreen()) { return Window(7, 70, "Editor", "Notes", {800, 600}, state); }

class Bars : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        root->setFrame(Rect(0, 0, 1920, 1080));
        bars.setUp(root, {1920, 1080}, 1);
    }
    LayerRef root = Layer::make();
    WheelBars bars;
    Session session = *Session::create({window()}, std::nullopt);
};

TEST_F(Bars, PillWidthsDependOnThePlaceAndAllButCloseHaveAMinimum) {
    const struct {
        std::size_t place;
        Action shown;
        double width;
    } table[] = {
        {0, Action::focus, std::max(titleWidth(Action::focus) + 32, 78.0)},
        {1, Action::restore,
         std::max({titleWidth(Action::restore), titleWidth(Action::unshade), titleWidth(Action::shade),
                   titleWidth(Action::unshadeBoard), titleWidth(Action::showBoard)}) + 32},
        {2, Action::minimize, std::max(titleWidth(Action::minimize) + 32, 78.0)},
        {3, Action::close, titleWidth(Action::close) + 32},
    };
    for (const auto& row : table) EXPECT_EQ(WheelBars::pillWidth(row.place, row.shown), row.width) << row.place;
    EXPECT_EQ(WheelBars::pillWidth(1, Action::restore), WheelBars::pillWidth(1, Action::unshadeBoard));
    EXPECT_GE(WheelBars::pillWidth(2, Action::minimize), 78);
}

TEST_F(Bars, TheActionBarIsCentredWithTheModeBarLeftAndTheFilterRightOnItsLine) {
    const auto row = Actions::row(WindowState::onScreen());
    bars.showModes(Mode::all, false, session);
    bars.showActions(row, true, 200, 28);
    double d = 9 + 3 * 8;
    for (std::size_t i = 0; i < 4; ++i) d += WheelBars::pillWidth(i, row[i]);
    EXPECT_EQ(bars.actionBar->frame(), Rect(960 - d / 2, 200, d, 28));
    const Rect a = bars.actionBar->frame().insetBy(-12, 0);
    EXPECT_EQ(bars.modeBar->frame().maxX(), std::max(a.minX() - 22, 12 + bars.modeBar->frame().size.width));
    EXPECT_EQ(bars.modeBar->frame().origin.y, 200);
    EXPECT_EQ(bars.filterBar->frame(), Rect(a.maxX() + 22, 200, 260, 28));
    EXPECT_EQ(bars.filterHeading->frame(), Rect(a.maxX() + 34, 230, 236, 15));
    EXPECT_EQ(bars.accessNote->frame(), Rect(0, 170, 1920, 16));
    EXPECT_FALSE(bars.accessNote->text().empty());
    // Narrow screens still get a 120 point field.
    WheelBars narrow;
    const LayerRef other = Layer::make();
    narrow.setUp(other, {700, 500}, 1);
    narrow.showActions(row, false, 100, 28);
    EXPECT_EQ(narrow.filterBar->frame().size.width, 120);
    EXPECT_TRUE(narrow.accessNote->text().empty());
}

TEST_F(Bars, TheFilterShowsThePlaceholderOrTheTypedTextWithItsCountAndCaret) {
    bars.showFilter(FilterField("", 1, 1, false), true, true);
    EXPECT_EQ(bars.filterText->frame(), Rect(32, 5, 260 - 44, 18));
    EXPECT_EQ(bars.filterText->text().front().colour, QColor::fromRgbF(1, 1, 1, 0.45f));
    EXPECT_TRUE(bars.filterCount->text().empty());
    EXPECT_EQ(bars.filterCaret->frame(), Rect(33, 6, 1.5, 16));
    EXPECT_FALSE(bars.filterCaret->isHidden());
    EXPECT_NE(bars.filterCaret->animation("blink"), nullptr);
    EXPECT_EQ(bars.filterHeading->model().opacity, 0);
    EXPECT_EQ(bars.filterBar->model().borderWidth, 3);

    const FilterField typed = FilterField("ed", 1, 3, false);
    bars.showFilter(typed, false, true);
    const QFont font = wheelFont(13, QFont::Medium);
    const double cw = widthUp(QString::fromStdString(*typed.count), font);
    EXPECT_EQ(bars.filterCount->frame(), Rect(260 - 12 - cw, 5, cw, 18));
    EXPECT_EQ(bars.filterText->frame(), Rect(32, 5, 260 - 44 - (cw + 8), 18));
    EXPECT_EQ(bars.filterCaret->frame().origin.x, widthUp("ed", font) + 33);
    EXPECT_TRUE(bars.filterCaret->isHidden());
    EXPECT_EQ(bars.filterCaret->animation("blink"), nullptr);
    EXPECT_EQ(bars.filterHeading->model().opacity, 1);
    EXPECT_EQ(bars.filterBar->model().borderWidth, 0.5);
}

TEST_F(Bars, HitTestsKeepTheirSlack) {
    bars.showModes(Mode::all, false, session);
    bars.showActions(Actions::row(WindowState::onScreen()), false, 200, 28);
    const auto pills = bars.actionFrames();
    const Rect first = pills.front().second;
    const Rect mode = bars.modeFrames().front().second;
    const Rect modeBar = bars.modeBar->frame();
    const struct {
        const char* what;
        Point at;
        std::optional<Action> action;
        std::optional<Mode> mode;
        bool touches;
    } table[] = {
        {"5 left of the first pill", {first.minX() - 5, midY(first)}, pills.front().first, std::nullopt, false},
        {"13 left of the first pill", {first.minX() - 13, midY(first)}, std::nullopt, std::nullopt, false},
        {"in the strip under a segment", {midX(mode), modeBar.minY() + 1}, std::nullopt, Mode::all, true},
        {"6 outside the mode bar", {modeBar.minX() - 5.5, midY(modeBar)}, std::nullopt, std::nullopt, true},
        {"7 outside the mode bar", {modeBar.minX() - 7, midY(modeBar)}, std::nullopt, std::nullopt, false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(bars.action(row.at), row.action) << row.what;
        EXPECT_EQ(bars.mode(row.at), row.mode) << row.what;
        EXPECT_EQ(bars.touchesBars(row.at), row.touches) << row.what;
    }
}

TEST_F(Bars, APillThatDoesNotApplyStaysInPlaceBlankWithAFaintBorderAndNoShadow) {
    bars.showActions(Actions::row(WindowState::onScreen()), true, 200, 28);
    const auto before = bars.actionFrames();
    bars.paintActions(Action::focus, Action::minimize, window(), false, false);
    EXPECT_EQ(bars.actionFrames(), before);
    for (const auto& p : bars.pills) {
        const bool applies = Actions::applies(p.action, window().state, false, false);
        EXPECT_EQ(p.text->text().empty(), !applies);
        EXPECT_EQ(p.pill->shadow().opacity, applies ? 0.55 : 0);
        if (p.action == Action::minimize) {
            EXPECT_EQ(p.pill->model().borderWidth, 3);
        } else {
            EXPECT_EQ(p.pill->model().borderWidth, applies ? 0.5 : 1);
        }
    }
}

TEST_F(Bars, TheBoardsModeShowsOnlyTheKindBarAndAModeWithoutBoardsNone) {
    bars.showModes(Mode::all, false, session);
    EXPECT_EQ(bars.kindBar->frame(), Rect());
    EXPECT_TRUE(bars.kinds.empty());
    bars.showModes(Mode::boards, true, session);
    EXPECT_EQ(bars.modeBar->frame().size.width, 0);
    ASSERT_EQ(bars.kinds.size(), 2u);
    EXPECT_EQ(bars.kindBar->model().borderWidth, 3);
    const Rect k = bars.kindBar->frame();
    EXPECT_EQ(k.origin.y, 1080 - 100);
    EXPECT_NEAR(midX(k), 960, 1e-9);
    EXPECT_TRUE(bars.touchesBars({midX(k), k.maxY() + 5}));
    EXPECT_EQ(bars.kind({midX(bars.kindFrames()[1].second), midY(k)}), ModeKind::boards);
}

}  // namespace
}  // namespace ulv::orrelan
