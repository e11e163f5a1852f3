// Settings windows on a private desktop with a real window manager: placed at the centre the first
// time and cascaded off other suite apps' settings windows, fitted to the screen (a page taller than
// the screen scrolls), and a picture of one as a person sees it.
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/WindowList.h"
#include "ProbeApp.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::ProbeApp;

// The pictures a person looks at, where the build keeps what the tests leave.
fs::path outputFolder() { return test::testOutput("CommonKit"); }

// Where the window's frame stands, asked of the X server apart from the suite's X layer: Qt's idea
// of the frame, and the frame extents the window list goes by, can be stale just after a window is
// mapped again.
std::optional<QPoint> frameOnScreen(const QWidget& window) {
    const auto corner = test::XClient().frameCorner(static_cast<std::uint32_t>(window.winId()));
    if (!corner) return std::nullopt;
    return QPoint(corner->first, corner->second);
}

bool framed(const QWidget* window) {
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

QWidget* fixedPage(QWidget*& body, int height) {
    body = new QWidget;
    body->setFixedSize(SettingsParts::textWidth, height);
    return SettingsParts::page({body}, 8);
}

std::vector<QPoint> cornersIn(const std::string& line) {
    std::vector<QPoint> corners;
    std::istringstream in(line);
    std::string word;
    in >> word;
    while (in >> word) {
        auto comma = word.find(',');
        corners.emplace_back(std::stoi(word.substr(0, comma)), std::stoi(word.substr(comma + 1)));
    }
    return corners;
}

class SettingsWindowDesktop : public testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        home.enter();
    }

    // Another suite app, run from a bundle of its own.
    std::unique_ptr<ProbeApp> otherApp() {
        const std::string executable = test::TemporaryBundle::make(
            home.path(), "Brellide", "Zentrel", ULV_UI_PROBE,
            test::TemporaryBundle::suiteAppInfo(Suite::identifier(Suite::App::zentrel, Suite::Flavor::development), "Brellide",
                                          "Zentrel"));
        auto probe = std::make_unique<ProbeApp>(home, executable);
        EXPECT_EQ(probe->says(), "ready");
        return probe;
    }

    test::Sandbox home{"settings-desktop"};
};

struct CascadeRow {
    const char* name;
    int others;
    int steps;
    friend void PrintTo(const CascadeRow& row, std::ostream* os) { *os << row.name; }
};

class SettingsWindowCascade : public SettingsWindowDesktop, public testing::WithParamInterface<CascadeRow> {};

TEST_P(SettingsWindowCascade, FirstShownAtTheCentreAndMovedOffOtherSuiteWindows) {
    const CascadeRow& row = GetParam();
    std::unique_ptr<ProbeApp> other;
    std::optional<QPoint> centre;
    if (row.others > 0) {
        other = otherApp();
        const auto corners = cornersIn(other->says("settings " + std::to_string(row.others) + " 200"));
        ASSERT_EQ(corners.size(), static_cast<std::size_t>(row.others));
        centre = corners.front();
        // The other app's windows are avoided as the window list gives them: wait until it lists
        // them all where they stand.
        ASSERT_TRUE(test::runUntil([&] {
            std::size_t listed = 0;
            for (const ListedWindow& w : WindowList::onScreen(false))
                if (w.pid == other->pid() &&
                    std::find(corners.begin(), corners.end(), QPoint(static_cast<int>(w.bounds.minX()),
                                                                     static_cast<int>(w.bounds.minY()))) != corners.end())
                    ++listed;
            return listed == corners.size();
        }));
    }

    QWidget* body = nullptr;
    auto window = SettingsParts::window(fixedPage(body, 200));
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    if (!centre) {
        centre = SettingsParts::centred(QSize(window->width(), window->height() + SettingsParts::titleBarHeight(window.get())),
                                        usable);
    }
    SettingsParts::show(window.get());
    ASSERT_TRUE(test::runUntil([&] { return framed(window.get()); }));
    EXPECT_EQ(frameOnScreen(*window), *centre + QPoint(26, 26) * row.steps);
    EXPECT_EQ(window->windowRole().toStdString(), "suite.settings");

    // Shown again, it stays where the user left it.
    window->move(100, 120);
    ASSERT_TRUE(test::runUntil([&] {
        return frameOnScreen(*window) == QPoint(100, 120) && window->frameGeometry().topLeft() == QPoint(100, 120);
    }));
    test::runFor(0.3);
    window->hide();
    SettingsParts::show(window.get());
    ASSERT_TRUE(test::runUntil([&] { return frameOnScreen(*window) == QPoint(100, 120); }, 5))
        << frameOnScreen(*window).value_or(QPoint(-1, -1)).x() << "," << frameOnScreen(*window).value_or(QPoint(-1, -1)).y();
    test::runFor(1.2);
    EXPECT_EQ(frameOnScreen(*window), QPoint(100, 120)) << "and stays there";
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsWindowCascade,
                         testing::Values(CascadeRow{"AloneAtTheCentre", 0, 0}, CascadeRow{"OffTwoOthers", 2, 2},
                                         CascadeRow{"AtMostEightStepsOffNine", 9, 8}),
                         [](const testing::TestParamInfo<CascadeRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowDesktop, ATallPageScrollsAndReturnsWhenItFitsAgain) {
    QWidget* body = nullptr;
    QWidget* page = fixedPage(body, 1500);
    auto window = SettingsParts::window(page);
    SettingsParts::show(window.get());
    ASSERT_TRUE(test::runUntil([&] { return framed(window.get()); }));
    const QRect usable = window->screen()->availableGeometry();

    auto* tall = dynamic_cast<SettingsParts::TallPage*>(window->content());
    ASSERT_TRUE(tall) << "a page taller than the screen is wrapped in a scroll view";
    EXPECT_EQ(tall->page(), page);
    EXPECT_EQ(tall->verticalScrollBar()->value(), 0) << "it starts at the page's top";
    EXPECT_GT(tall->verticalScrollBar()->maximum(), 0);
    ASSERT_TRUE(test::runUntil([&] { return window->frameGeometry().bottom() <= usable.bottom(); }))
        << "frame " << window->frameGeometry().y() << "+" << window->frameGeometry().height();
    EXPECT_GE(window->frameGeometry().top(), usable.top());

    body->setFixedHeight(300);
    SettingsParts::fit(window.get());
    EXPECT_EQ(window->content(), page) << "the page replaces the scroll view once it fits";
    EXPECT_EQ(window->height(), page->sizeHint().height());
}

TEST_F(SettingsWindowDesktop, FittingKeepsTheTopEdgeAndMovesAWindowUpThatWouldReachBelowTheScreen) {
    QWidget* body = nullptr;
    auto window = SettingsParts::window(fixedPage(body, 200));
    SettingsParts::show(window.get());
    ASSERT_TRUE(test::runUntil([&] { return framed(window.get()); }));
    const QRect usable = window->screen()->availableGeometry();

    window->move(300, 150);
    ASSERT_TRUE(test::runUntil([&] { return window->frameGeometry().topLeft() == QPoint(300, 150); }));
    body->setFixedHeight(400);
    SettingsParts::fit(window.get());
    ASSERT_TRUE(test::runUntil([&] { return window->height() == window->content()->sizeHint().height(); }));
    test::runFor(0.3);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(300, 150)) << "the top edge stays";

    window->move(300, usable.bottom() + 1 - window->frameGeometry().height() - 20);
    ASSERT_TRUE(test::runUntil([&] { return window->frameGeometry().bottom() == usable.bottom() - 20; }));
    body->setFixedHeight(600);
    SettingsParts::fit(window.get());
    ASSERT_TRUE(test::runUntil([&] { return window->frameGeometry().bottom() == usable.bottom(); }))
        << "bottom " << window->frameGeometry().bottom() << " of " << usable.bottom();
}

TEST_F(SettingsWindowDesktop, APictureOfASettingsWindowAsAPersonSeesIt) {
    // A hub in the user's Applications folder, so that the section offers to launch it.
    fs::create_directories(home.path() + "/home/Applications");
    test::TemporaryBundle::make(home.path() + "/home/Applications", "Ulvastra", "Marrowick", ULV_UI_PROBE,
                          test::TemporaryBundle::suiteAppInfo(Suite::hub(), "Ulvastra", "Marrowick"));
    const std::string executable = test::TemporaryBundle::make(
        home.path(), "Dulmere", "Fennic", ULV_UI_PROBE,
        test::TemporaryBundle::suiteAppInfo(Suite::identifier(Suite::App::fennic, Suite::Flavor::development), "Dulmere", "Fennic"));
    // The probe runs under Dulmere's own identifier.
    test::SuiteTurn turn;
    ProbeApp app(home, executable);
    ASSERT_EQ(app.says(), "ready");
    const std::string shown = app.says("showcase");
    ASSERT_EQ(shown.rfind("shown ", 0), 0u) << shown;

    // Shown is not yet painted: a picture of a bare screen packs into a few hundred bytes, one of a
    // painted window into many thousands.
    const auto bytes = [](const fs::path& picture) {
        std::error_code none;
        const auto size = fs::file_size(picture, none);
        return none ? 0u : size;
    };
    const auto painted = [&](const fs::path& picture) {
        return test::runUntil([&] {
            fs::remove(picture);
            return test::XTools::pictureOfScreen(picture.string()) && bytes(picture) > 10000u;
        });
    };
    const fs::path picture = outputFolder() / "settings-window.png";
    EXPECT_TRUE(painted(picture)) << bytes(picture) << " bytes";

    EXPECT_EQ(app.says("tour"), "touring");
    const fs::path touring = outputFolder() / "settings-window-tour.png";
    EXPECT_TRUE(painted(touring)) << bytes(touring) << " bytes";
}

}  // namespace
}  // namespace ulv
