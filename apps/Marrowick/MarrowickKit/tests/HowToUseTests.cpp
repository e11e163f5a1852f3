// The How to Use window over the in-memory seams: one row per installed app that reports keys, the
// notes when there is nothing to show, a fresh build at every showing, and the tour buttons.
#include "HowToUseFixture.h"
#include "CommonKit/Ui/HoverButton.h"
#include "MarrowickCore/Menu/HowToUse.h"
#include "MarrowickKit/HowToUse/HowToUseWindow.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace ulv::marrowick {
namespace {

struct HowToUseTest : HowToUseFixture {};

TEST_F(HowToUseTest, NothingInstalledSaysSo) {
    open();
    EXPECT_TRUE(showsText("No apps from the suite are installed yet."));
    EXPECT_EQ(howTo->window()->windowTitle().toStdString(), "Learn More");
    EXPECT_EQ(howTo->window()->windowRole().toStdString(), "hub.howToUse");
}

TEST_F(HowToUseTest, AnInstalledAppWithItsKeysHasARowTheKeysNoteAndItsShowMeWhenItHasATour) {
    publishKeysAndTour(*this);
    install(orrelan());
    open();
    ASSERT_TRUE(row(Suite::App::fennic));
    EXPECT_TRUE(showsText("Change these keys in Keyboard Shortcuts."));
    ASSERT_TRUE(showMe(fennic()));
    EXPECT_TRUE(showMe(fennic())->isVisibleTo(howTo->window()));
    EXPECT_EQ(showMe(fennic())->accessibleName().toStdString(), "Show Me, Dulmere's tour");
    if (showMe(orrelan())) {
        EXPECT_FALSE(showMe(orrelan())->isVisibleTo(howTo->window())) << "no tour word, no Show Me";
    }
    auto* keysButton = howTo->window()->findChild<QPushButton*>("howToUse.keys");
    ASSERT_TRUE(keysButton);
    EXPECT_EQ(keysButton->text().toStdString(), "Keyboard Shortcuts…");

    showMe(fennic())->click();
    EXPECT_EQ(neighbours.tours->taken, (std::vector<std::string>{fennic().bundleID}));
    int hubTours = neighbours.tours->playedHubTour;
    for (auto* button : howTo->window()->findChildren<QPushButton*>())
        if (auto* link = dynamic_cast<HoverButton*>(button); link && link->linkTitle() == "Take the Tour")
            link->click();
    EXPECT_EQ(neighbours.tours->playedHubTour, hubTours + 1);

}

// Key labels an app reports go into the row as the person reads them, whatever characters they hold.
TEST_F(HowToUseTest, AReportedKeyLabelReadsAsItStandsInItsRow) {
    for (const std::string label : {"<", "&", "<b>W</b>"}) {
        SuiteKeys::Entry shortcut(fennic().bundleID, "Shading.shortcut", SuiteKeys::Kind::shortcut, 3, 13, label,
                                  "Roll up", true, true);
        speaking(fennic(), {{std::string(ControlProtocol::Key::keys), Plist(Plist::Array{Plist(shortcut.plist())})}});
        open();
        const auto lines = HowToUse::lines({Suite::App::fennic}, {{Suite::App::fennic, {shortcut}}});
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_NE(lines[0].text.find(label), std::string::npos) << "the line names the reported label";
        ASSERT_TRUE(row(Suite::App::fennic));
        bool shown = false;
        for (auto* text : row(Suite::App::fennic)->findChildren<QLabel*>()) {
            QTextDocument read;
            read.setHtml(text->text());
            shown = shown || read.toPlainText().toStdString() == lines[0].text;
        }
        EXPECT_TRUE(shown) << "label " << label;
    }
}

TEST_F(HowToUseTest, ShowingAgainRebuildsWithAnAppInstalledInBetween) {
    open();
    EXPECT_FALSE(row(Suite::App::fennic));
    speaking(fennic());
    open();
    EXPECT_TRUE(row(Suite::App::fennic) || showsText("The features covered here are all turned off."));
    EXPECT_FALSE(showsText("No apps from the suite are installed yet."));
}

TEST_F(HowToUseTest, KeyboardShortcutsOpensTheKeysWindow) {
    open();
    howTo->window()->findChild<QPushButton*>("howToUse.keys")->click();
    ASSERT_TRUE(keys->window());
    EXPECT_TRUE(keys->window()->isVisible());
    EXPECT_EQ(keys->window()->windowTitle().toStdString(), "Keyboard Shortcuts");
}

}  // namespace
}  // namespace ulv::marrowick
