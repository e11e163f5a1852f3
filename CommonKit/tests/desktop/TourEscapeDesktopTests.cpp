// Escape during a tour on a private desktop, pressed as a person presses it: with another program in
// front the tour ends for later, with a window of this program in front it is skipped; what the tour
// stores and tells the hub follows, and the watch on the desktop's keys ends with the tour.
#include "CommonKit/Ui/Tour/TourPlayer.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Input/Keyboard.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"
#include "TestSupportKit/Xterm.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ulv {
namespace {

struct EscapeRow {
    const char* name;
    bool ownWindowInFront;  // else an xterm is
    const char* outcome;
    friend void PrintTo(const EscapeRow& row, std::ostream* os) { *os << row.name; }
};

class TourEscapeDesktop : public testing::TestWithParam<EscapeRow> {
protected:
    void SetUp() override {
        test::ensureApplication();
        ASSERT_TRUE(AccessibilityAccess::isGranted()) << "the private desktop's window manager grants the watch";
        // What the process keeps connected to the server for good is there before the count starts.
        ASSERT_TRUE(Input::Keyboard::shared());
    }

    std::unique_ptr<TourPlayer> make() {
        auto seams = TourPlayer::Seams::live();
        // The test program lies in no bundle; the tour speaks for one of the suite's apps.
        seams.bundleID = [this] { return std::optional<std::string>(app); };
        auto tour = std::make_unique<TourPlayer>(
            [] {
                return std::vector<TourStep>{TourStep::hello("Hello", "A short tour.", "Start", false),
                                             TourStep::keys(0, "Hold the keys", "Hold them.", "held"),
                                             TourStep::done("All set", "That is the tour.")};
            },
            QColor(0, 122, 255), std::nullopt, "tour", store, seams);
        return tour;
    }

    std::optional<int> connections() { return x.connectionsOf(::getpid()); }

    std::string app = Suite::identifier(Suite::App::fennic, Suite::Flavor::development);
    MemoryStore store;
    test::XClient x;
};

TEST_P(TourEscapeDesktop, EndsAsThePressSays) {
    const EscapeRow& row = GetParam();
    std::vector<std::optional<Plist>> ended;
    std::vector<std::string> practiceClosed;
    Subscription hearEnded = NotificationCenter::distributed().onMain(
        ControlProtocol::tourEndedChannel(app), std::nullopt, [&](const Notification& n) { ended.push_back(n.userInfo); });
    auto tour = make();
    Subscription hearClose = NotificationCenter::distributed().onMain(
        tour->hub + ".tour.practice.close", std::nullopt, [&](const Notification& n) { practiceClosed.push_back(n.name); });

    test::Xterm xterm("tour-escape", "60x10+300+300");
    ASSERT_TRUE(xterm.opened());
    QWidget own;
    own.setWindowTitle("tour-escape-own");
    own.resize(300, 200);
    if (row.ownWindowInFront) {
        own.show();
        ASSERT_TRUE(test::runUntil([&] { return own.isVisible() && x.windowOf(::getpid()); }));
    }

    ASSERT_TRUE(test::runUntil([&] { return connections().has_value(); }));
    test::runFor(0.3);
    const int before = *connections();
    tour->play();
    ASSERT_TRUE(tour->isShowing());
    tour->pressButton();
    ASSERT_EQ(tour->stepIndex(), 1);
    EXPECT_TRUE(test::runUntil([&] { return connections() == before + 1; })) << "the desktop's keys are watched";

    // In front, and known to be by this program too, before the key comes.
    const std::uint32_t front = row.ownWindowInFront ? static_cast<std::uint32_t>(own.winId()) : xterm.number();
    if (row.ownWindowInFront) own.activateWindow();
    ASSERT_TRUE(test::runUntil([&] {
        return test::XTools::activeWindow() == front && (QApplication::activeWindow() == &own) == row.ownWindowInFront;
    }));
    ASSERT_TRUE(test::XTools::pressKeyIn(front, "Escape"));
    ASSERT_TRUE(test::runUntil([&] { return !tour->isShowing(); })) << "Escape ends the tour";

    const bool later = std::string(row.outcome) == "later";
    EXPECT_EQ(store.object("tourStep"), later ? std::optional<Plist>(Plist(std::int64_t(1))) : std::nullopt);
    EXPECT_EQ(store.object("tourDone"), later ? std::nullopt : std::optional<Plist>(Plist(true)));
    ASSERT_TRUE(test::runUntil([&] { return !ended.empty(); })) << "the hub is told";
    EXPECT_EQ(ended.front(), Plist::dictionary({{"outcome", Plist(row.outcome)}}));
    EXPECT_TRUE(test::runUntil([&] { return connections() == before; })) << "the watch ends with the tour";

    // Another Escape elsewhere finds nothing to end, and the hub hears of one end only.
    ASSERT_TRUE(test::XTools::pressKeyIn(xterm.number(), "Escape"));
    test::runFor(0.5);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(practiceClosed.empty()) << "no practice window was asked for";
}

INSTANTIATE_TEST_SUITE_P(Front, TourEscapeDesktop,
                         testing::Values(EscapeRow{"AnotherProgram", false, "later"},
                                         EscapeRow{"ThisProgram", true, "skipped"}),
                         [](const testing::TestParamInfo<EscapeRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
