// Where the hub runs from, whether it must move, and what it shows when it starts.
#include "MarrowickCore/Placement/HubStart.h"
#include "MarrowickCore/Placement/Placement.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Placement::Reason;

const std::vector<std::string> volumes{"/media", "/run/media", "/mnt"};

Placement::Facts at(std::string path, bool readOnly = false, bool diskImage = false, bool setUp = true) {
    return {std::move(path), "/home/u", readOnly, diskImage, setUp, "/home/u/Downloads", volumes};
}

TEST(Placement, Reasons) {
    struct Row {
        const char* what;
        Placement::Facts facts;
        std::optional<Reason> reason;
    };
    const Row table[] = {
        {"translocated wins over everything", at("/private/var/folders/x/AppTranslocation/y/Ulvastra.app", true, true, false),
         Reason::translocated},
        {"read-only disk image", at("/run/media/u/Ulvastra/Ulvastra.app", true, true), Reason::diskImage},
        // A hub set up here would install beside itself, where the release finder never looks.
        {"writable disk image, not set up", at("/run/media/u/Ulvastra/Ulvastra.app", false, true, false), Reason::diskImage},
        {"writable disk image outside the volume roots", at("/srv/image/Ulvastra.app", false, true), Reason::diskImage},
        {"writable stick", at("/media/u/STICK/Ulvastra.app"), Reason::removableVolume},
        {"writable stick, not set up", at("/run/media/u/STICK/Ulvastra.app", false, false, false), Reason::removableVolume},
        {"read-only stick", at("/media/u/STICK/Ulvastra.app", true), Reason::readOnly},
        {"read-only volume inside Downloads", at("/home/u/Downloads/Ulvastra.app", true), Reason::readOnly},
        {"in Downloads, set up", at("/home/u/Downloads/x/Ulvastra.app"), Reason::downloads},
        {"in a sibling of Downloads", at("/home/u/Downloads2/Ulvastra.app"), std::nullopt},
        {"in /Applications", at("/Applications/Ulvastra.app", false, false, false), std::nullopt},
        {"in the home Applications", at("/home/u/Applications/Ulvastra.app", false, false, false), std::nullopt},
        {"elsewhere before setup", at("/srv/shared/Ulvastra.app", false, false, false), Reason::notYetInApplications},
        {"elsewhere after setup", at("/srv/shared/Ulvastra.app"), std::nullopt},
        {"a folder beginning with Applications", at("/ApplicationsOld/Ulvastra.app", false, false, false),
         Reason::notYetInApplications},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Placement::reason(row.facts), row.reason);
    }
}

TEST(Placement, TheDownloadFolderIsTheOneGiven) {
    auto facts = at("/home/u/Telechargements/Ulvastra.app");
    facts.downloads = "/home/u/Telechargements/";
    EXPECT_EQ(Placement::reason(facts), Reason::downloads);
    EXPECT_EQ(Placement::reason(at("/home/u/Downloads/Ulvastra.app")), Reason::downloads);
    // The user-dirs rules take a download folder set to the home folder as none.
    facts = at("/home/u/Ulvastra.app");
    facts.downloads = "/home/u";
    EXPECT_EQ(Placement::reason(facts), std::nullopt);
    auto home = at("/home/u/Applications/Ulvastra.app", false, false, false);
    home.home = "/home/u/";
    EXPECT_TRUE(Placement::isInApplications(home));
}

TEST(Placement, StayingAndSettingUp) {
    for (auto reason : {Reason::translocated, Reason::diskImage, Reason::readOnly, Reason::removableVolume}) {
        EXPECT_FALSE(Placement::canStay(reason)) << Placement::rawValue(reason);
        EXPECT_FALSE(Placement::setsUpHere(reason));
    }
    for (auto reason : {Reason::downloads, Reason::notYetInApplications}) {
        EXPECT_TRUE(Placement::canStay(reason)) << Placement::rawValue(reason);
        EXPECT_FALSE(Placement::setsUpHere(reason));
    }
    EXPECT_TRUE(Placement::setsUpHere(std::nullopt));
    EXPECT_EQ(Placement::rawValue(Reason::diskImage), "diskImage");
}

BundleVersion v(const char* shortVersion, std::optional<std::string> build = std::nullopt) {
    return *BundleVersion::make(std::string(shortVersion), build);
}

TEST(Placement, NewerCopyInApplications) {
    EXPECT_FALSE(Placement::wouldPutBack(std::nullopt, v("2.0")));
    EXPECT_FALSE(Placement::wouldPutBack(v("1.0"), std::nullopt));
    EXPECT_FALSE(Placement::wouldPutBack(v("2.0"), v("2.0.0")));
    EXPECT_TRUE(Placement::wouldPutBack(v("1.9"), v("2.0")));
    EXPECT_FALSE(Placement::wouldPutBack(v("2.1"), v("2.0")));

    EXPECT_EQ(Placement::newerInstalledLine(v("1.4.0", "9"), std::nullopt),
              "Applications contains a newer copy, version 1.4.0.");
    EXPECT_EQ(Placement::newerInstalledLine(v("1.4", "9"), v("1.4", "8")),
              "Applications contains version 1.4 (9). This copy is version 1.4 (8).");
    EXPECT_EQ(Placement::newerInstalledLine(v("1.4b", "9"), v("1.3", "8")),
              "Applications contains version 1.4. This copy is version 1.3.");
    EXPECT_EQ(Placement::applicationsFolder(true, "/home/u"), "/Applications");
    EXPECT_EQ(Placement::applicationsFolder(false, "/home/u/"), "/home/u/Applications");
}

TEST(HubReplaced, OnlyADifferentVersionCounts) {
    EXPECT_FALSE(HubReplaced::isReplaced(std::nullopt, v("2.0")));
    EXPECT_FALSE(HubReplaced::isReplaced(v("2.0"), std::nullopt));
    EXPECT_FALSE(HubReplaced::isReplaced(v("2.0", "5"), v("2.0.0", "5")));
    EXPECT_TRUE(HubReplaced::isReplaced(v("2.0", "5"), v("2.0", "6")));
    EXPECT_TRUE(HubReplaced::isReplaced(v("2.1"), v("2.0")));
    EXPECT_EQ(HubReplaced::line(), "Ulvastra was updated. Reopen it to finish.");
}

TEST(HubStart, WhatTheHubShows) {
    using HubStart::Shows;
    using Suite::Flavor;
    struct Row {
        Flavor flavor;
        bool setUp, setsUpHere, moved;
        HubStart::Start start;
    };
    const Row table[] = {
        {Flavor::release, false, true, false, {Shows::setup, false}},
        {Flavor::release, false, true, true, {Shows::setup, false}},
        {Flavor::release, false, false, false, {Shows::nothing, true}},
        {Flavor::release, false, false, true, {Shows::window, true}},
        {Flavor::release, true, true, false, {Shows::nothing, false}},
        {Flavor::release, true, false, true, {Shows::window, false}},
        {Flavor::development, false, true, false, {Shows::nothing, false}},
        {Flavor::development, false, false, true, {Shows::window, false}},
        {Flavor::test, false, false, false, {Shows::nothing, false}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << int(row.flavor) << row.setUp << row.setsUpHere << row.moved);
        EXPECT_EQ(HubStart::shows(row.flavor, row.setUp, row.setsUpHere, row.moved), row.start);
    }
}

}  // namespace
}  // namespace ulv::marrowick
