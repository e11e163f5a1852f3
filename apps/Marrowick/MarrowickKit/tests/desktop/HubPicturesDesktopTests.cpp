// Pictures of the hub window as a person sees it on a private desktop, each read back from its
// pixels: every state a row can show, the Advanced page of a release hub (sealed by the test with a
// key of its own) and of a development one, an app's info popover, and the status menu with an app's
// submenu open. The pictures stay in the build's test-output for a person to look at.
#include "CommonCore/Suite/Suite.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TestOutput.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XClient.h"
#include "TestSupportKit/XTools.h"

#include <QColor>
#include <QImage>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

const bool application = (test::ensureApplication(), true);

struct Shown {
    nlohmann::json parts;
    QImage picture;
};

class HubPictures : public ::testing::Test {
protected:
    void SetUp() override { sandbox_.enter(); }

    // The probe run from "Ulvastra.app" with the hub's identifier of that flavor, sealed when a key is
    // given; its picture, taken once it says the frame it describes is painted and on the screen.
    Shown run(Suite::Flavor flavor, const std::string& mode, const std::string& picture, bool sealed = false) {
        const std::string folder = sandbox_.path() + "/" + mode + (sealed ? "-sealed" : "");
        fs::create_directories(folder);
        const std::string id = Suite::identifier(Suite::App::hub, flavor);
        const std::string executable = test::TemporaryBundle::make(
            folder, "Ulvastra", "Marrowick", ULV_HUB_WINDOW_PROBE, test::TemporaryBundle::suiteAppInfo(id, "Ulvastra", "Marrowick"));
        if (sealed) {
            std::ofstream(folder + "/key.seed") << Signing::newSeedText();
            const auto key = Signing::keyFromSeedFile(folder + "/key.seed");
            EXPECT_TRUE(key);
            if (key) {
                EXPECT_EQ(Signing::sign(folder + "/Ulvastra.app", id, *key), std::nullopt);
            }
        }
        probe_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{executable, mode}, sandbox_.childEnvironment());
        const std::string line = probe_->says();
        EXPECT_EQ(line.rfind("shown ", 0), 0u) << line;
        Shown shown;
        if (line.rfind("shown ", 0) != 0) return shown;
        shown.parts = nlohmann::json::parse(line.substr(6));
        EXPECT_TRUE(capture(shown, picture));
        return shown;
    }
    // A picture of the screen, taken after the probe's latest word that its frame is on it, while the
    // window stands where that word says, before the picture and after it: the window manager may
    // frame and move the window at any time, and the parts the word measures move with it. A
    // screenshot that could not be taken or read is taken again. It is taken in the sandbox and then
    // copied out, so that runs side by side never read each other's.
    bool capture(Shown& shown, const std::string& picture) {
        const fs::path taken = fs::path(sandbox_.path()) / picture;
        test::XClient x;
        const auto standing = [&](std::uint32_t window) -> std::optional<std::array<int, 8>> {
            const auto at = x.rootGeometry(window);
            const auto corner = x.frameCorner(window);
            const auto size = x.frameSize(window);
            if (!at || !corner || !size) return std::nullopt;
            return std::array<int, 8>{(*at)[0], (*at)[1], (*at)[2], (*at)[3], corner->first, corner->second, size->first, size->second};
        };
        const bool painted = test::runUntil([&] {
            probe_->send("say");
            std::optional<std::string> line;
            while ((line = probe_->nextLine()) && line->rfind("shown ", 0) != 0) heard_.push_back(*line);
            if (!line) return false;
            shown.parts = nlohmann::json::parse(line->substr(6));
            const auto before = standing(shown.parts["id"].get<std::uint32_t>());
            if (!before || rect(shown.parts["window"]) != QRect((*before)[0], (*before)[1], (*before)[2], (*before)[3])) return false;
            if (!test::XTools::pictureOfScreen(taken.string())) return false;
            shown.picture.load(QString::fromStdString(taken.string()));
            return !shown.picture.isNull() && standing(shown.parts["id"].get<std::uint32_t>()) == before;
        }, 60);
        std::error_code ignored;
        fs::copy_file(taken, test::testOutput("MarrowickKit") / picture, fs::copy_options::overwrite_existing, ignored);
        return painted;
    }
    // The probe's next line other than its word of where the parts stand.
    std::optional<std::string> nextLine() {
        if (heard_.empty()) return probe_->nextLine();
        std::string line = heard_.front();
        heard_.pop_front();
        return line;
    }
    void TearDown() override {
        if (probe_) probe_->stop();
    }

    static QRect rect(const nlohmann::json& r) {
        if (!r.is_array()) return {};
        return QRect(r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>());
    }
    // How many distinct colours the area holds.
    static int variety(const QImage& image, QRect area) {
        std::set<QRgb> seen;
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); y += 1)
            for (int x = area.left(); x <= area.right(); x += 1) seen.insert(image.pixel(x, y));
        return static_cast<int>(seen.size());
    }
    // The share of the area's pixels that the test holds.
    template <class Test>
    static double share(const QImage& image, QRect area, Test test) {
        area = area.intersected(image.rect());
        int all = 0, matching = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++all)
                if (test(QColor(image.pixel(x, y)))) ++matching;
        return all ? double(matching) / all : 0;
    }
    static bool near(const QColor& a, const QColor& b, int by = 40) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < by;
    }
    static bool orangeish(const QColor& c) { return c.red() > c.blue() + 25 && c.red() >= c.green(); }
    static bool greenish(const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 20; }
    // The largest distance of a pixel from the area's corner colour: how strongly it is drawn.
    static int contrast(const QImage& image, QRect area) {
        area = area.intersected(image.rect());
        const QColor ground(image.pixel(area.topLeft()));
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(image.pixel(x, y));
                most = std::max(most, std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                          std::abs(c.blue() - ground.blue()));
            }
        return most;
    }
    // The contrast ratio between the area's darkest pixel and its corner colour, as legibility
    // guidelines measure it from relative luminance.
    static double darkestContrast(const QImage& image, QRect area) {
        area = area.intersected(image.rect());
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double ground = luminance(QColor(image.pixel(area.topLeft())));
        double darkest = ground;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) darkest = std::min(darkest, luminance(QColor(image.pixel(x, y))));
        return (std::max(ground, darkest) + 0.05) / (std::min(ground, darkest) + 0.05);
    }
    // Rows of the area whose pixels nearly all share one colour unlike the rows around: the hairlines
    // between the page's sections.
    static int hairlines(const QImage& image, QRect area) {
        area = area.intersected(image.rect());
        int found = 0;
        for (int y = area.top() + 1; y < area.bottom(); ++y) {
            const QColor first(image.pixel(area.left() + 2, y));
            const QColor above(image.pixel(area.left() + 2, y - 1));
            const QColor below(image.pixel(area.left() + 2, y + 1));
            if (near(first, above, 12) || near(first, below, 12)) continue;
            const double same = share(image, QRect(area.left(), y, area.width(), 1), [&](const QColor& c) { return near(c, first, 12); });
            if (same > 0.9) ++found;
        }
        return found;
    }

    // The probe runs as the hub, under the hub's own identifiers.
    test::SuiteTurn turn_;
    test::Sandbox sandbox_{"hub-pictures"};
    std::unique_ptr<test::ChildProcess> probe_;
    std::deque<std::string> heard_;
};

TEST_F(HubPictures, EachRowShowsItsStateInItsSwitchDotStripIconAndUpdateLink) {
    const Shown shown = run(Suite::Flavor::development, "main", "hub-window.png");
    ASSERT_FALSE(shown.picture.isNull());
    const auto& rows = shown.parts["rows"];
    const QColor accent(QString::fromStdString(shown.parts["accent"].get<std::string>()));
    const auto row = [&](Suite::App app, const char* part) { return rect(rows[std::string(Suite::name(app))][part]); };
    using enum Suite::App;
    const auto accented = [&](const QColor& c) { return near(c, accent, 60); };

    // On: the switch filled with the accent colour, a green dot, and the update link.
    EXPECT_GT(share(shown.picture, row(fennic, "toggle"), accented), 0.3) << "Dulmere's switch is on";
    EXPECT_GT(share(shown.picture, row(fennic, "dot"), greenish), 0.3) << "Dulmere's dot is green";
    ASSERT_FALSE(row(fennic, "update").isEmpty()) << "(update ready) shows";
    EXPECT_GT(variety(shown.picture, row(fennic, "update")), 3);
    EXPECT_TRUE(row(orrelan, "update").isEmpty());
    // Off: no accent in the switch, a dot that is neither green nor orange.
    EXPECT_LT(share(shown.picture, row(orrelan, "toggle"), accented), 0.05) << "Quistel's switch is off";
    EXPECT_LT(share(shown.picture, row(orrelan, "dot"), greenish), 0.05);
    // The status reads plainly against the row, however often the window was refreshed: its darkest
    // pixel and the row's ground at least 4.5 to 1 apart.
    for (const Suite::App app : {fennic, orrelan}) {
        const QRect status = row(app, "status");
        ASSERT_FALSE(status.isEmpty()) << Suite::name(app);
        EXPECT_GE(darkestContrast(shown.picture, status), 4.5) << Suite::name(app) << "'s status";
    }
    // Crashed: the orange strip.
    ASSERT_FALSE(row(zentrel, "crash").isEmpty()) << "the crash strip shows";
    EXPECT_GT(share(shown.picture, row(zentrel, "crash"), orangeish), 0.5);
    EXPECT_TRUE(row(orrelan, "crash").isEmpty());
    // Not installed: the Install button in place of the dot and status, and a faint icon.
    EXPECT_FALSE(row(gorrish, "install").isEmpty());
    EXPECT_TRUE(row(gorrish, "dot").isEmpty());
    EXPECT_LT(contrast(shown.picture, row(gorrish, "icon")), contrast(shown.picture, row(orrelan, "icon")))
        << "the icon of an app that is not installed is faint";
    // Installing: the button stays, disabled, and there is no dot.
    EXPECT_FALSE(row(kestley, "install").isEmpty());
    EXPECT_TRUE(row(kestley, "dot").isEmpty());
    EXPECT_GT(variety(shown.picture, row(kestley, "install")), 3) << "its button is drawn";
}

struct Flavored {
    const char* name;
    Suite::Flavor flavor;
    bool sealed;
    int sections;
};
struct AdvancedPageTest : HubPictures, ::testing::WithParamInterface<Flavored> {};

TEST_P(AdvancedPageTest, TheAdvancedPageOffersUninstallingOnlyInARelease) {
    const auto& flavored = GetParam();
    const Shown shown = run(flavored.flavor, "advanced", std::string("hub-advanced-") + flavored.name + ".png", flavored.sealed);
    ASSERT_FALSE(shown.picture.isNull());
    // The page as far as the window shows it: this screen is shorter than the window.
    const QRect page = rect(shown.parts["page"]).intersected(rect(shown.parts["window"]));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(hairlines(shown.picture, page.adjusted(1, 1, -1, -1)), flavored.sections - 1);
}

INSTANTIATE_TEST_SUITE_P(Flavors, AdvancedPageTest,
                         ::testing::Values(Flavored{"release", Suite::Flavor::release, true, 4},
                                           Flavored{"development", Suite::Flavor::development, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubPictures, TheInfoPopoverShowsBelowItsButton) {
    const Shown shown = run(Suite::Flavor::development, "info", "hub-info-popover.png");
    ASSERT_FALSE(shown.picture.isNull());
    const QRect popover = rect(shown.parts["popover"]);
    ASSERT_FALSE(popover.isEmpty());
    EXPECT_GE(popover.top(), rect(shown.parts["rows"]["Dulmere"]["icon"]).top()) << "below the row's info button";
    EXPECT_GT(variety(shown.picture, popover), 40) << "its icon and texts are drawn";
}

TEST_F(HubPictures, TheStatusMenuShowsAnAppsOwnMenuAsASubmenu) {
    Shown shown = run(Suite::Flavor::development, "menu", "hub-status-menu.png");
    ASSERT_FALSE(shown.picture.isNull());
    const QRect menu = rect(shown.parts["menu"]);
    const QRect item = rect(shown.parts["submenuItem"]);
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_FALSE(item.isEmpty()) << "Dulmere's row carries its own menu";
    ASSERT_TRUE(test::XTools::movePointer(item.center().x(), item.center().y()));
    const auto line = nextLine();
    ASSERT_TRUE(line && line->rfind("submenu ", 0) == 0) << line.value_or("(nothing)");
    const auto opened = nlohmann::json::parse(line->substr(8));
    const QRect submenu = rect(opened["rect"]);
    ASSERT_FALSE(submenu.isEmpty()) << "Dulmere's submenu is open";
    EXPECT_EQ(opened["items"].get<int>(), 5) << "its items, its separator and its footer";
    EXPECT_GE(submenu.left(), menu.right() - 4) << "beside the menu";
    ASSERT_TRUE(capture(shown, "hub-status-menu.png"));
    EXPECT_GT(variety(shown.picture, submenu), 20) << "its items are drawn";
    EXPECT_GT(variety(shown.picture, menu), 20);
    // The note of the app that quit unexpectedly, in orange in its second column.
    const QRect attention = rect(shown.parts["attentionRow"]);
    ASSERT_FALSE(attention.isEmpty());
    const QRect note(attention.left() + 190, attention.top(), attention.width() - 190, attention.height());
    EXPECT_GT(share(shown.picture, note, orangeish), 0.01) << "its note is orange";
    EXPECT_LT(share(shown.picture, QRect(attention.left(), attention.top(), 150, attention.height()), orangeish), 0.001)
        << "its name is not";
}

}  // namespace
}  // namespace ulv::marrowick
