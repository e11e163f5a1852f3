// The hub's own tours: which steps the welcome tour has, and which line the finale shows.
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Tours/HubTourSteps.h"

#include <gtest/gtest.h>

#include <set>

namespace ulv::marrowick {
namespace {

// Each step as a short word and what it names.
std::vector<std::string> shape(const std::vector<TourStep>& steps) {
    std::vector<std::string> words;
    for (const auto& step : steps)
        words.push_back(std::visit(
            [](const auto& s) -> std::string {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, TourStep::Hello>) return "hello " + s.title;
                else if constexpr (std::is_same_v<S, TourStep::Point>) return "point " + s.at + " until " + s.until.value_or("");
                else if constexpr (std::is_same_v<S, TourStep::Run>) return "run " + s.action;
                else return "other";
            },
            step.value()));
    return words;
}

struct Welcome {
    const char* name;
    bool gorrishInstalled;
    bool hasMenuIcon;
    std::vector<std::string> steps;
};
struct WelcomeTest : ::testing::TestWithParam<Welcome> {};

TEST_P(WelcomeTest, TheWelcomeTourPointsOnlyAtWhatIsThere) {
    EXPECT_EQ(shape(HubTourSteps::steps(GetParam().gorrishInstalled, GetParam().hasMenuIcon)), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Tours, WelcomeTest,
    ::testing::Values(Welcome{"both", true, true,
                              {"hello Welcome", "point menu-icon until menu-opened", "run open-window",
                               "point gorrish-switch until gorrish-on"}},
                      Welcome{"neither", false, false, {"hello Welcome", "run open-window"}},
                      Welcome{"onlyTheIcon", false, true,
                              {"hello Welcome", "point menu-icon until menu-opened", "run open-window"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HubTourSteps, TheWelcomeLineNamesTheBoardAppOnlyWhenItIsInstalled) {
    const auto line = [](bool installed) {
        return std::get<TourStep::Hello>(HubTourSteps::steps(installed, false)[0].value()).line;
    };
    EXPECT_EQ(line(true), "Your desktop, within reach. Take a minute to explore boards with Tamsory.");
    EXPECT_EQ(line(false), "Your desktop, within reach. Take a quick tour to find your tools.");
    const auto turnOn = std::get<TourStep::Point>(HubTourSteps::steps(true, false)[2].value());
    EXPECT_EQ(turnOn.title, "Turn on Tamsory");
    EXPECT_EQ(turnOn.line, "Pin related windows to a board in Tamsory and move them together.");
}

TEST(HubTourSteps, TheFinaleNamesEveryAppWithATourOnlyWhileAllAreInstalled) {
    const auto apps = Catalogue::toursToTry();
    ASSERT_GE(apps.size(), 3u) << "the line joins at least three names";
    std::vector<std::string> names;
    for (auto app : apps) names.emplace_back(Suite::name(app));
    std::string joined;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) joined += (i ? ", " : "") + names[i];
    joined += " or " + names.back();
    EXPECT_EQ(HubTourSteps::finaleLine([](Suite::App) { return true; }), "Try " + joined + " next. Each has a short tour.");

    std::vector<Suite::App> asked;
    const auto missingSecond = [&](Suite::App app) {
        asked.push_back(app);
        return app != apps[1];
    };
    EXPECT_EQ(HubTourSteps::finaleLine(missingSecond),
              "To explore more tools, try a short tour when you open another app that offers one.");
    EXPECT_EQ(asked, (std::vector<Suite::App>{apps[0], apps[1]})) << "stops at the first missing app";

    const auto finale = shape(HubTourSteps::finaleSteps([](Suite::App) { return true; }));
    EXPECT_EQ(finale, (std::vector<std::string>{"run open-window", "hello Choose your next tool"}));
}

}  // namespace
}  // namespace ulv::marrowick
