// The small decisions every program words and makes the same way: permission asking, request
// answers, version text, contrast, the login items pane, the status item and the privacy pane.
#include "CommonCore/Desktop/AccessAsking.h"
#include "CommonCore/Suite/AppVersion.h"
#include "CommonCore/Desktop/IncreasedContrast.h"
#include "CommonCore/Desktop/LoginItemsPane.h"
#include "CommonCore/Desktop/MenuBarIcon.h"
#include "CommonCore/Desktop/PrivacyPane.h"
#include "CommonCore/Desktop/RequestAnswer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ulv {
namespace {

template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

struct Asking {
    const char* name;
    bool askedThisRun;
    bool granted;
    bool opensSettings;
    friend void PrintTo(const Asking& c, std::ostream* os) { *os << c.name; }
};

class AccessAskingOpensSettings : public testing::TestWithParam<Asking> {};

TEST_P(AccessAskingOpensSettings, OnlyWhenAskedAlreadyAndStillRefused) {
    const Asking& c = GetParam();
    EXPECT_EQ(AccessAsking::opensSettings(c.askedThisRun, c.granted), c.opensSettings);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessAskingOpensSettings,
                         testing::Values(Asking{"FirstRequestAsksTheSystem", false, false, false},
                                         Asking{"SecondRequestOpensSettings", true, false, true},
                                         Asking{"GrantedAfterAsking", true, true, false},
                                         Asking{"GrantedWithoutAsking", false, true, false}),
                         caseName<Asking>);

TEST(AccessAskingLine, NamesTheApp) {
    EXPECT_EQ(AccessAsking::accessibilityLine("Dulmere"), "Dulmere needs permission to control your windows.");
}

using Answer = RequestAnswer::Answer;
using Step = std::function<std::optional<Answer>(RequestAnswer&)>;

const Step pressAllow = [](RequestAnswer& r) { return r.pressed(Answer::allow); };
const Step pressNotNow = [](RequestAnswer& r) { return r.pressed(Answer::notNow); };
const Step close = [](RequestAnswer& r) { return r.windowClosed(); };
const Step closeByApp = [](RequestAnswer& r) {
    r.closedByItsApp();
    return std::optional<Answer>();
};

struct Answering {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::optional<Answer>> answers;
    friend void PrintTo(const Answering& c, std::ostream* os) { *os << c.name; }
};

class RequestAnswerSequence : public testing::TestWithParam<Answering> {};

TEST_P(RequestAnswerSequence, GivesAtMostOneAnswer) {
    const Answering& c = GetParam();
    RequestAnswer request;
    EXPECT_FALSE(request.isAnswered);
    std::vector<std::optional<Answer>> answers;
    for (const Step& step : c.steps) answers.push_back(step(request));
    EXPECT_EQ(answers, c.answers);
    EXPECT_TRUE(request.isAnswered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestAnswerSequence,
    testing::Values(Answering{"AllowThenClose", {pressAllow, close}, {Answer::allow, std::nullopt}},
                    Answering{"NotNowThenClose", {pressNotNow, close}, {Answer::notNow, std::nullopt}},
                    Answering{"CloseCountsAsNotNow", {close, pressAllow}, {Answer::notNow, std::nullopt}},
                    Answering{"SecondPressIgnored", {pressAllow, pressNotNow}, {Answer::allow, std::nullopt}},
                    Answering{"ClosedByItsAppGivesNothing",
                              {closeByApp, pressAllow, close},
                              {std::nullopt, std::nullopt, std::nullopt}}),
    caseName<Answering>);

TEST(RequestAnswerEquality, ComparesWhetherAnswered) {
    RequestAnswer answered;
    answered.pressed(Answer::allow);
    RequestAnswer closed;
    closed.windowClosed();
    EXPECT_EQ(answered, closed);
    EXPECT_NE(answered, RequestAnswer());
}

struct Versioning {
    const char* name;
    std::optional<std::string> version;
    std::optional<std::string> build;
    std::string text;
    friend void PrintTo(const Versioning& c, std::ostream* os) { *os << c.name; }
};

class AppVersionText : public testing::TestWithParam<Versioning> {};

TEST_P(AppVersionText, ShowsVersionAndBuild) {
    const Versioning& c = GetParam();
    EXPECT_EQ(AppVersion::text(c.version, c.build), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppVersionText,
                         testing::Values(Versioning{"VersionAndBuild", "1.4", "212", "1.4 (212)"},
                                         Versioning{"BuildWithoutVersion", std::nullopt, "7", "dev (7)"},
                                         Versioning{"VersionWithoutBuild", "1.4", std::nullopt, "1.4"},
                                         Versioning{"Neither", std::nullopt, std::nullopt, "dev"},
                                         Versioning{"EmptyBuildIsPresent", "1.4", "", "1.4 ()"}),
                         caseName<Versioning>);

struct Contrast {
    const char* name;
    double alpha;
    bool increased;
    double result;
    friend void PrintTo(const Contrast& c, std::ostream* os) { *os << c.name; }
};

class IncreasedContrastAlpha : public testing::TestWithParam<Contrast> {};

TEST_P(IncreasedContrastAlpha, StrengthensOnlyWhenIncreased) {
    const Contrast& c = GetParam();
    EXPECT_DOUBLE_EQ(IncreasedContrast::alpha(c.alpha, c.increased), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, IncreasedContrastAlpha,
                         testing::Values(Contrast{"TenthBecomesFourTenths", 0.1, true, 0.4},
                                         Contrast{"ThreeTenthsBecomesNineTenths", 0.3, true, 0.9},
                                         Contrast{"FourTenthsReachesOne", 0.4, true, 1},
                                         Contrast{"HalfCapsAtOne", 0.5, true, 1},
                                         Contrast{"ZeroBecomesTheFloor", 0, true, 0.15},
                                         Contrast{"UnchangedWhenNotIncreased", 0.5, false, 0.5}),
                         caseName<Contrast>);

struct Pane {
    const char* name;
    int major;
    std::string path;
    friend void PrintTo(const Pane& c, std::ostream* os) { *os << c.name; }
};

class LoginItemsPanePath : public testing::TestWithParam<Pane> {};

TEST_P(LoginItemsPanePath, FollowsTheSystemVersion) {
    EXPECT_EQ(LoginItemsPane::path(GetParam().major), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginItemsPanePath,
    testing::Values(Pane{"Fourteen", 14, "The desktop's settings \u203A General \u203A Login Items"},
                    Pane{"Fifteen", 15, "The desktop's settings \u203A General \u203A Login Items & Extensions"},
                    Pane{"TwentySix", 26, "The desktop's settings \u203A General \u203A Login Items & Extensions"}),
    caseName<Pane>);

struct Icon {
    const char* name;
    bool hidden;
    bool isHub;
    bool hubRunning;
    bool shows;
    friend void PrintTo(const Icon& c, std::ostream* os) { *os << c.name; }
};

class MenuBarIconShows : public testing::TestWithParam<Icon> {};

TEST_P(MenuBarIconShows, HidesOnlyAToolAppsIconWhileTheHubRuns) {
    const Icon& c = GetParam();
    EXPECT_EQ(MenuBarIcon::shows(c.hidden, c.isHub, c.hubRunning), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuBarIconShows,
                         testing::Values(Icon{"HiddenToolAppWithoutHub", true, false, false, true},
                                         Icon{"HiddenToolAppWithHub", true, false, true, false},
                                         Icon{"ShownToolAppWithHub", false, false, true, true},
                                         Icon{"HiddenHubRunning", true, true, true, true},
                                         Icon{"HiddenHubNotRunning", true, true, false, true},
                                         Icon{"ShownHub", false, true, false, true}),
                         caseName<Icon>);

struct PaneName {
    const char* name;
    std::optional<std::string> localized;
    std::string result;
    friend void PrintTo(const PaneName& c, std::ostream* os) { *os << c.name; }
};

class PrivacyPaneName : public testing::TestWithParam<PaneName> {};

TEST_P(PrivacyPaneName, TakesOnlyARealLocalizedText) {
    EXPECT_EQ(PrivacyPane::nameFrom(GetParam().localized), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivacyPaneName,
                         testing::Values(PaneName{"Localized", "Bedienungshilfen", "Bedienungshilfen"},
                                         PaneName{"NoText", std::nullopt, "Accessibility"},
                                         PaneName{"EmptyText", "", "Accessibility"},
                                         PaneName{"KeyGivenBack", "ACCESSIBILITY", "Accessibility"}),
                         caseName<PaneName>);

TEST(PrivacyPaneNameOnThisSystem, IsTheUsualName) {
    EXPECT_EQ(PrivacyPane::name(), "Accessibility");
}

}  // namespace
}  // namespace ulv
