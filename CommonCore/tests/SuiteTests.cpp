// Suite identities: bundle identifiers in each flavor, reading them back, and the shared names.
#include "CommonCore/Suite/Suite.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using Suite::App;
using Suite::Flavor;

constexpr std::array<Flavor, 3> flavors{Flavor::release, Flavor::development, Flavor::test};

TEST(Suite, AppsKeepTheirCodeNamesKeysAndDisplayNamesInCaseOrder) {
    struct Row {
        App app;
        std::string_view raw, key, name;
    };
    const Row table[] = {
        {App::gorrish, "Gorrish", "gorrish", "Tamsory"},   {App::zentrel, "Zentrel", "zentrel", "Brellide"},
        {App::orrelan, "Orrelan", "orrelan", "Quistel"},   {App::kestley, "Kestley", "kestley", "Varnoth"},
        {App::fennic, "Fennic", "fennic", "Dulmere"},      {App::pivvery, "Pivvery", "pivvery", "Ostravel"},
        {App::halvane, "Halvane", "halvane", "Pellinor"},  {App::hub, "Marrowick", "marrowick", "Ulvastra"},
    };
    ASSERT_EQ(std::size(table), Suite::allCases.size());
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(std::string{row.raw});
        EXPECT_EQ(Suite::allCases[i], row.app);
        EXPECT_EQ(Suite::rawValue(row.app), row.raw);
        EXPECT_EQ(Suite::key(row.app), row.key);
        EXPECT_EQ(Suite::name(row.app), row.name);
        EXPECT_EQ(Suite::fromRaw(row.raw), row.app);
    }
}

TEST(Suite, CodeNamesAreReadCaseSensitively) {
    for (std::string_view text : {"fennic", "FENNIC", "Hub", "", "Fennic "}) {
        SCOPED_TRACE(std::string{text});
        EXPECT_EQ(Suite::fromRaw(text), std::nullopt);
    }
}

TEST(Suite, IdentifiersCarryTheFlavorEnding) {
    struct Row {
        App app;
        Flavor flavor;
        std::string_view id;
    };
    const Row table[] = {
        {App::fennic, Flavor::release, "com.quembly.fennic"},
        {App::fennic, Flavor::development, "com.quembly.fennic.dev"},
        {App::fennic, Flavor::test, "com.quembly.fennic.dev.test"},
        {App::hub, Flavor::release, "com.quembly.marrowick"},
    };
    for (const Row& row : table) EXPECT_EQ(Suite::identifier(row.app, row.flavor), row.id);
}

TEST(Suite, ReadingAnIdentifierGivesItsAppAndFlavor) {
    struct Row {
        std::string_view id;
        App app;
        Flavor flavor;
    };
    const Row table[] = {
        {"com.quembly.marrowick", App::hub, Flavor::release},
        {"com.quembly.pivvery.dev", App::pivvery, Flavor::development},
        {"com.quembly.orrelan.dev.test", App::orrelan, Flavor::test},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string{row.id});
        EXPECT_EQ(Suite::reading(row.id), (Suite::Reading{row.app, row.flavor}));
        EXPECT_TRUE(Suite::isSuiteApp(row.id));
    }
}

TEST(Suite, ReadingRefusesWhatIsNotASuiteIdentifier) {
    const std::optional<std::string_view> table[] = {
        std::nullopt,
        "",
        "com.quembly",
        "com.quembly.",
        "com.quembly.Fennic",
        "com.quembly.fennic.",
        "com.quembly.fennic.test",
        "com.quembly.fennic.dev.test.more",
        "com.quembly.fennic.dev.",
        "com.quembly.fennic.devel",
        "com.quembly.fennic..dev",
        "com.quembly.nobody",
        "com.quemblyx.fennic",
        "org.quembly.fennic",
        "xcom.quembly.fennic",
        "com.apple.finder",
    };
    for (const auto& text : table) {
        SCOPED_TRACE(text ? std::string{*text} : "(none)");
        EXPECT_EQ(Suite::reading(text), std::nullopt);
        EXPECT_FALSE(Suite::isSuiteApp(text));
    }
}

TEST(Suite, ReadingIsTheInverseOfBuildingForEveryAppAndFlavor) {
    for (App app : Suite::allCases)
        for (Flavor flavor : flavors) {
            auto id = Suite::identifier(app, flavor);
            SCOPED_TRACE(id);
            EXPECT_EQ(Suite::reading(id), (Suite::Reading{app, flavor}));
        }
}

TEST(Suite, AProgramsFlavorComesFromItsBundleIdentifier) {
    struct Row {
        std::optional<std::string_view> bundleID;
        Flavor own, suite;
        std::string_view hub;
    };
    const Row table[] = {
        {"com.quembly.fennic", Flavor::release, Flavor::release, "com.quembly.marrowick"},
        {"com.quembly.fennic.dev", Flavor::development, Flavor::development, "com.quembly.marrowick.dev"},
        {"com.quembly.fennic.dev.test", Flavor::test, Flavor::development, "com.quembly.marrowick.dev"},
        {std::nullopt, Flavor::development, Flavor::development, "com.quembly.marrowick.dev"},
        {"org.example.tool", Flavor::development, Flavor::development, "com.quembly.marrowick.dev"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.bundleID ? std::string{*row.bundleID} : "(none)");
        Flavor own = Suite::flavorOf(row.bundleID);
        EXPECT_EQ(own, row.own);
        EXPECT_EQ(Suite::suiteFlavor(own), row.suite);
        EXPECT_EQ(Suite::identifier(App::hub, Suite::suiteFlavor(own)), row.hub);
    }
}

TEST(Suite, ThisProgramsIdentifiersUseTheSuiteFlavor) {
    Flavor suite = Suite::suiteFlavor(Suite::flavorOf(Suite::bundleIdentifierOfThisProgram()));
    EXPECT_EQ(Suite::ownFlavor(), Suite::flavorOf(Suite::bundleIdentifierOfThisProgram()));
    EXPECT_EQ(Suite::flavor(), suite);
    EXPECT_EQ(Suite::hub(), Suite::identifier(App::hub, suite));
    EXPECT_EQ(Suite::gorrish(), Suite::identifier(App::gorrish, suite));
    EXPECT_EQ(Suite::board().bundleID, Suite::gorrish());
    ASSERT_EQ(Suite::apps().size(), Suite::allCases.size());
    for (std::size_t i = 0; i < Suite::allCases.size(); ++i) {
        EXPECT_EQ(Suite::apps()[i].bundleID, Suite::identifier(Suite::allCases[i], suite));
        EXPECT_EQ(Suite::apps()[i].name, Suite::name(Suite::allCases[i]));
    }
}

TEST(Suite, NameOfAnIdentifierIsTheDisplayNameInAnyFlavor) {
    struct Row {
        std::string_view id, name;
    };
    const Row table[] = {
        {"com.quembly.zentrel.dev", "Brellide"},
        {"com.quembly.zentrel.dev.test", "Brellide"},
        {"com.quembly.marrowick", "Ulvastra"},
        {"com.apple.finder", "com.apple.finder"},
        {"com.quembly.zentrel.", "com.quembly.zentrel."},
    };
    for (const Row& row : table) EXPECT_EQ(Suite::name(row.id), row.name);
}

TEST(Suite, SettingsTitlesAndLogFilesAreNamedAfterTheApp) {
    EXPECT_EQ(Suite::settingsTitle("Dulmere"), "Dulmere Settings");
    EXPECT_EQ(Suite::logFile("Fennic"), "Fennic.log");
    EXPECT_EQ(Suite::hubSettingsItem, "Ulvastra Settings\xE2\x80\xA6");
}

TEST(Suite, FlavorsShareContentWithTheirOtherFlavorButTestWithNone) {
    EXPECT_EQ(Suite::sharesContent(Flavor::release), Flavor::development);
    EXPECT_EQ(Suite::sharesContent(Flavor::development), Flavor::release);
    EXPECT_EQ(Suite::sharesContent(Flavor::test), std::nullopt);
}

TEST(Suite, TheOnlyRollingWindowsAreGorrishsBoards) {
    const Suite::RollingWindow expected{Suite::gorrish(), 30, "gorrish.strip", "gorrish.roll", "gorrish.tab",
                                        "gorrish.board"};
    EXPECT_EQ(Suite::board(), expected);
    EXPECT_EQ(Suite::rollingWindows(), std::vector<Suite::RollingWindow>{expected});
}

}  // namespace
}  // namespace ulv
