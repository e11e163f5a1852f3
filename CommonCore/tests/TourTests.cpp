// Guided tours: steps, moving through a run, resuming, outcomes and where cards go.
#include "CommonCore/Tour/TourOutcome.h"
#include "CommonCore/Tour/TourPlacement.h"
#include "CommonCore/Tour/TourRun.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using Side = TourPlacement::Side;

TourStep hello() { return TourStep::hello("Hello", "A short tour.", "Start", true); }
TourStep done() { return TourStep::done("Done", "That is all."); }

TEST(TourStep, SaysWhichStepsShowACardAndWhatEachWaitsFor) {
    struct Row {
        const char* what;
        TourStep step;
        std::optional<std::string> event;
        bool showsCard;
    };
    const Row table[] = {
        {"hello", hello(), std::nullopt, true},
        {"point with an event", TourStep::point("menu.icon", "Here", "Click it.", "menuOpened"), "menuOpened", true},
        {"point without one", TourStep::point("menu.icon", "Here", "Look."), std::nullopt, true},
        {"keys", TourStep::keys(10, "Hold", "Hold both.", "held"), "held", true},
        {"run", TourStep::run("openBoard"), std::nullopt, false},
        {"done", done(), std::nullopt, true},
        {"practice window", TourStep::practiceWindow(), std::nullopt, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.step.event(), row.event);
        EXPECT_EQ(row.step.waitsForEvent(), row.event.has_value());
        EXPECT_EQ(row.step.showsCard(), row.showsCard);
    }
}

TEST(TourStep, StepsAreEqualByCaseAndEveryField) {
    struct Row {
        TourStep a, b;
        bool equal;
    };
    const Row table[] = {
        {hello(), hello(), true},
        {hello(), TourStep::hello("Hello", "A short tour.", "Start", false), false},
        {TourStep::point("a", "t", "l"), TourStep::point("a", "t", "l", "e"), false},
        {TourStep::keys(1, "t", "l", "e"), TourStep::keys(2, "t", "l", "e"), false},
        {TourStep::run("x"), TourStep::run("x"), true},
        {TourStep::done("t", "l"), TourStep::point("", "t", "l"), false},
        {TourStep::practiceWindow(), TourStep::practiceWindow(), true},
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].a == table[i].b, table[i].equal);
    }
}

TEST(TourOutcome, TravelsAsItsExactWord) {
    struct Row {
        TourOutcome outcome;
        std::string_view raw;
    };
    const Row table[] = {{TourOutcome::done, "done"}, {TourOutcome::skipped, "skipped"}, {TourOutcome::later, "later"}};
    for (const Row& row : table) {
        EXPECT_EQ(rawValue(row.outcome), row.raw);
        EXPECT_EQ(tourOutcomeFromRaw(row.raw), row.outcome);
    }
    for (std::string_view other : {"Done", "done ", "", "skip"}) {
        EXPECT_EQ(tourOutcomeFromRaw(other), std::nullopt) << other;
    }
}

TEST(TourRun, StartsWithinTheSteps) {
    const std::vector<TourStep> three{hello(), TourStep::run("x"), done()};
    struct Row {
        std::int64_t from, index;
        bool over;
    };
    const Row table[] = {{-2, 0, false}, {0, 0, false}, {2, 2, false}, {3, 3, true}, {7, 3, true}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.from);
        TourRun run(three, row.from);
        EXPECT_EQ(run.index, row.index);
        EXPECT_EQ(run.isOver(), row.over);
        EXPECT_EQ(run.current().has_value(), !row.over);
    }
    EXPECT_EQ(TourRun({}, 0).isOver(), true);
}

TEST(TourRun, MovesOnOnlyForTheEventTheCurrentStepWaitsFor) {
    const std::vector<TourStep> steps{hello(), TourStep::keys(8, "Hold", "Hold it.", "held"),
                                      TourStep::point("icon", "Here", "Look."), done()};
    struct Row {
        const char* what;
        std::int64_t at;
        const char* event;
        bool moves;
    };
    const Row table[] = {
        {"the awaited event", 1, "held", true},
        {"another event", 1, "shaded", false},
        {"on a hello card", 0, "held", false},
        {"on a point card that waits for nothing", 2, "", false},
        {"on the done card", 3, "held", false},
        {"when the tour is over", 4, "held", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TourRun run(steps, row.at);
        EXPECT_EQ(run.did(row.event), row.moves);
        EXPECT_EQ(run.index, row.at + (row.moves ? 1 : 0));
    }
}

TEST(TourRun, StepsBackOnlyToTheNearestEarlierCardWhenItsEventIsUndone) {
    const std::vector<TourStep> steps{TourStep::keys(1, "Hold", "Hold it.", "held"), TourStep::run("open"),
                                      TourStep::point("board", "Shade", "Shade it.", "shaded"),
                                      TourStep::practiceWindow(), hello(), done()};
    struct Row {
        const char* what;
        std::int64_t at;
        const char* event;
        std::int64_t index;  // after the call
        bool steppedBack;
    };
    const Row table[] = {
        {"over a run step to the keys card", 2, "held", 0, true},
        {"the current step's own event", 2, "shaded", 2, false},
        {"an unknown event", 2, "other", 2, false},
        {"over the practice window to the point card", 4, "shaded", 2, true},
        {"no step further back than the nearest card", 4, "held", 4, false},
        {"the nearest card waits for nothing", 5, "shaded", 5, false},
        {"from the end of the tour", 6, "", 6, false},
        {"no earlier step", 0, "held", 0, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TourRun run(steps, row.at);
        EXPECT_EQ(run.undid(row.event), row.steppedBack);
        EXPECT_EQ(run.index, row.index);
    }
}

TEST(TourRun, NextStopsAtTheEnd) {
    TourRun run({hello(), done()}, 1);
    run.next();
    EXPECT_TRUE(run.isOver());
    run.next();
    EXPECT_EQ(run.index, 2);
}

TEST(TourRun, ResumesAtTheLastActionBeforeWhereTheTourWasLeft) {
    const std::vector<TourStep> steps{hello(), TourStep::run("open"), TourStep::point("a", "t", "l", "e"),
                                      TourStep::practiceWindow(), TourStep::keys(1, "t", "l", "k"), done()};
    const std::vector<TourStep> noActions{hello(), TourStep::point("a", "t", "l"), done()};
    struct Row {
        const std::vector<TourStep>* steps;
        std::int64_t left, expected;
    };
    const Row table[] = {
        {&steps, 5, 3}, {&steps, 4, 3}, {&steps, 3, 1}, {&steps, 2, 1}, {&steps, 1, 1},
        {&steps, 0, 0}, {&steps, -4, 0}, {&steps, 6, 6}, {&steps, 9, 6}, {&noActions, 2, 2},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.left);
        EXPECT_EQ(TourRun::resumeIndex(row.left, *row.steps), row.expected);
    }
}

TEST(TourPlacement, PutsACardBesideItsTargetOnTheFirstSideThatFitsAndCoversLeast) {
    const Rect screen(0, 0, 900, 600);
    const Size card{200, 100};
    struct Row {
        const char* what;
        Rect target;
        Rect screen;
        std::vector<Rect> avoiding;
        Point origin;
        Side side;
    };
    const Row table[] = {
        {"below with nothing to avoid", {100, 100, 50, 20}, screen, {}, {25, 138}, Side::below},
        {"above near the bottom", {100, 560, 50, 20}, screen, {}, {25, 442}, Side::above},
        {"the fitting side that covers least", {100, 100, 50, 20}, screen, {{0, 130, 900, 200}}, {168, 60}, Side::right},
        {"the first fitting side that covers nothing", {100, 100, 50, 20}, screen, {{0, 200, 900, 400}},
         {168, 60}, Side::right},
        {"the earlier side on equal cover", {400, 250, 100, 100}, screen, {{0, 0, 900, 600}}, {350, 368}, Side::below},
        {"left when only left fits", {850, 50, 40, 520}, screen, {}, {632, 260}, Side::left},
        {"all four when none fits, then clamped", {0, 0, 900, 600}, screen, {}, {350, 492}, Side::below},
        {"a screen away from the origin", {1000, 100, 50, 20}, {900, 0, 900, 600}, {}, {925, 138}, Side::below},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TourPlacement::place(card, row.target, row.screen, row.avoiding),
                  (TourPlacement::Placed{row.origin, row.side}));
    }
}

TEST(TourPlacement, KeepsACardEightPointsInsideTheScreen) {
    const Rect screen(0, 0, 900, 600);
    struct Row {
        const char* what;
        Size card;
        Rect target;
        Point origin;
    };
    const Row table[] = {
        {"off the left edge", {200, 100}, {0, 100, 20, 20}, {8, 138}},
        {"off the right edge", {200, 100}, {880, 100, 20, 20}, {692, 138}},
        {"wider than the screen less 16 points", {900, 100}, {100, 100, 50, 20}, {-8, 138}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(TourPlacement::place(row.card, row.target, screen, {}).origin, row.origin);
    }
}

TEST(TourPlacement, PutsACardAloneNearTheBottomOrAboveTheMiddle) {
    struct Row {
        Size card;
        Rect screen;
        bool middle;
        Point origin;
    };
    const Row table[] = {
        {{200, 100}, {0, 0, 900, 600}, false, {350, 430}},
        {{200, 100}, {0, 0, 900, 600}, true, {350, 190}},
        {{200, 100}, {900, 50, 900, 600}, false, {1250, 480}},
        {{900, 700}, {0, 0, 900, 600}, true, {-8, -108}},  // too large: the far margins win
    };
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(i);
        const Row& row = table[i];
        EXPECT_EQ(TourPlacement::place(row.card, row.screen, row.middle), row.origin);
    }
}

}  // namespace
}  // namespace ulv
