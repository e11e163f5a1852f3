// The permissions page: rows, presses, announcements and the hub window's line.
#include "MarrowickCore/Setup/PermissionsPage.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using ControlProtocol::Command;
using Suite::App;
using SuiteSetup::Need;
using SuiteSetup::Tick;
using Action = PermissionsPage::Action;
using Row = PermissionsPage::Row;

const Need fennicWindows{App::fennic};
const Need fennicPictures{App::fennic, Need::Kind::pictures};
const Need orrelanPictures{App::orrelan, Need::Kind::pictures};
const Need zentrelWindows{App::zentrel};

TEST(PermissionsPage, NeededAndOfferedKeepThePagesOrder) {
    const PermissionsPage page({orrelanPictures, zentrelWindows, fennicPictures, fennicWindows});
    EXPECT_EQ(page.needed(), (std::vector<Need>{zentrelWindows, fennicWindows}));
    EXPECT_EQ(page.offered(), (std::vector<Need>{orrelanPictures, fennicPictures}));
    EXPECT_TRUE(PermissionsPage().needs().empty());
}

TEST(PermissionsPage, AccessibilityButtonAsksEveryTime) {
    PermissionsPage page({fennicWindows});
    EXPECT_EQ(page.press(fennicWindows, Tick::waiting), Action::ask(Command::askAccess));
    EXPECT_EQ(page.press(fennicWindows, Tick::waiting), Action::ask(Command::askAccess));
    EXPECT_TRUE(page.asked().empty());
    EXPECT_EQ(page.row(fennicWindows, Tick::waiting),
              (Row{"Not allowed yet", "Allow\u2026", "Allow Dulmere to control your windows"}));
}

TEST(PermissionsPage, ScreenRecordingAsksThenOffersARestart) {
    PermissionsPage page({fennicPictures});
    EXPECT_EQ(page.press(fennicPictures, Tick::waiting), Action::ask(Command::askScreenRecording));
    EXPECT_EQ(page.asked(), std::set<App>{App::fennic});
    EXPECT_EQ(page.row(fennicPictures, Tick::waiting),
              (Row{"After granting access, restart Dulmere to apply the change.", "Restart Dulmere", "Restart Dulmere"}));
    EXPECT_EQ(page.step(fennicPictures, Tick::waiting), SuiteSetup::Step::restart);
    EXPECT_EQ(page.press(fennicPictures, Tick::waiting), Action::restart());

    EXPECT_EQ(page.row(fennicPictures, Tick::notRunning),
              (Row{"Starting Dulmere\u2026", "Allow\u2026", "Allow Dulmere to use Screen Recording"}));
    EXPECT_EQ(page.step(fennicPictures, Tick::notRunning), SuiteSetup::Step::starting);
    EXPECT_EQ(page.press(fennicPictures, Tick::notRunning), Action::ask(Command::askScreenRecording));
    EXPECT_EQ(page.asked(), std::set<App>{App::fennic});

    page.restarted(App::fennic);
    EXPECT_EQ(page.row(fennicPictures, Tick::waiting),
              (Row{"Not allowed yet", "Allow\u2026", "Allow Dulmere to use Screen Recording"}));

    PermissionsPage told({orrelanPictures});
    told.saidItAsked(App::orrelan);
    EXPECT_EQ(told.row(orrelanPictures, Tick::waiting).button, "Restart Quistel");
    EXPECT_EQ(told.row(orrelanPictures, Tick::granted),
              (Row{"\u2713 Allowed", std::nullopt, "Allow Quistel to use Screen Recording"}));
}

TEST(PermissionsPage, EachGrantIsAnnouncedOnce) {
    PermissionsPage page({fennicWindows, fennicPictures});
    EXPECT_EQ(page.announcement(fennicWindows, Tick::granted, true), std::nullopt);
    EXPECT_EQ(page.announcement(fennicWindows, Tick::granted, false), std::nullopt);
    EXPECT_EQ(page.announcement(fennicWindows, Tick::waiting, false), std::nullopt);
    EXPECT_EQ(page.announcement(fennicWindows, Tick::granted, false), "Dulmere has permission to control your windows.");
    EXPECT_EQ(page.announcement(fennicPictures, Tick::granted, false), "Dulmere has permission to use Screen Recording.");
}

TEST(PermissionsPage, RestartOfferAndLines) {
    EXPECT_EQ(PermissionsPage::restartOffered(App::orrelan, std::string("ok")), std::nullopt);
    EXPECT_EQ(PermissionsPage::restartOffered(App::orrelan, std::string("missing")), std::nullopt);
    EXPECT_EQ(PermissionsPage::restartOffered(App::orrelan, std::nullopt), std::nullopt);
    EXPECT_EQ(PermissionsPage::restartOffered(std::nullopt, std::string("asked")), std::nullopt);
    EXPECT_EQ(PermissionsPage::restartOffered(App::pivvery, std::string("asked")), std::nullopt);
    EXPECT_EQ(PermissionsPage::restartOffered(App::orrelan, std::string("asked")), orrelanPictures);

    EXPECT_EQ(PermissionsPage::restartLine(App::fennic),
              "If you enabled Screen Recording for Dulmere, restart it to match each bar to its window's color.");
    EXPECT_EQ(PermissionsPage::restartLine(App::orrelan),
              "If you enabled Screen Recording for Quistel, restart it to see window previews.");

    EXPECT_EQ(PermissionsPage::line({}, {}), std::nullopt);
    EXPECT_EQ(PermissionsPage::line({}, {orrelanPictures}),
              (PermissionsPage::Line{"Screen Recording enables an extra feature in Quistel.", false}));
    EXPECT_EQ(PermissionsPage::line({fennicWindows}, {orrelanPictures}),
              (PermissionsPage::Line{"Dulmere needs permission to control your windows.", true}));
    EXPECT_EQ(PermissionsPage::line({fennicWindows, fennicPictures}, {}),
              (PermissionsPage::Line{"2 apps need permission to control your windows.", true}));
}

}  // namespace
}  // namespace ulv::marrowick
