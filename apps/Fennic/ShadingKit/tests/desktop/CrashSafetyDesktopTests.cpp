// Crash safety end to end on a private desktop: a stand-in for the shading app parks two xterms and
// records them, is killed outright, and a new run brings both back to where their strips stood; a
// second copy running beside the first leaves the first's record and windows alone.
#include "ShadingKit/Record/ShadedRecord.h"

#include "ShadingCore/Record/ParkedFile.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Desktop/WindowList.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupport/GeometryPrinting.h"
#include "TestSupportKit/Xterm.h"
#include "TestSupportKit/XTools.h"
#include "Platform/Files/Files.h"
#include "TestSupport/TemporaryFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace ulv {
namespace {

using test::runUntil;
using test::Xterm;

// The host's record: the data folder the test gives it, under its code name (its program's name).
std::string recordIn(const test::TemporaryFolder& data) { return data.path() + "/Ulvastra/ShadingKitHost/parked.json"; }

std::optional<std::string> lineFrom(QProcess& host, double seconds = 20) {
    if (!host.canReadLine() && !host.waitForReadyRead(static_cast<int>(seconds * 1000))) return std::nullopt;
    while (!host.canReadLine() && host.waitForReadyRead(static_cast<int>(seconds * 1000))) {
    }
    return host.readLine().trimmed().toStdString();
}

void startHost(QProcess& host, const test::TemporaryFolder& data, const QStringList& arguments) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(data.path()));
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QString::fromLatin1(ULV_SHADING_HOST), arguments);
    ASSERT_TRUE(host.waitForStarted());
}

// Where the window shows: not minimized, and in sight on a display.
std::optional<Point> shownAt(std::uint32_t number) {
    auto w = WindowList::window(number);
    if (!w || !w->isOnScreen || OffScreen::isOutOfSight(w->bounds, Screens::displayBounds())) return std::nullopt;
    return w->bounds.origin;
}

TEST(CrashSafety, WindowsParkedByAProgramKilledOutrightAreBroughtBackByItsNextRun) {
    test::ensureApplication();
    test::TemporaryFolder data;
    Xterm first("crash-first", "80x24+100+120");
    Xterm second("crash-second", "60x20+700+300");
    ASSERT_TRUE(first.opened() && second.opened());
    // Placed by the window manager before anything is done to them.
    ASSERT_TRUE(runUntil([&] { return shownAt(first.number()) && shownAt(second.number()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Point firstWas = *shownAt(first.number());
    const Point secondWas = *shownAt(second.number());

    QProcess parking;
    startHost(parking, data, {"park", QString::number(first.pid()), QString::number(second.pid())});
    EXPECT_EQ(lineFrom(parking), "parked 2");
    EXPECT_FALSE(shownAt(first.number())) << "out of sight";
    EXPECT_FALSE(shownAt(second.number()));
    const auto bytes = Files::readWhole(recordIn(data));
    ASSERT_TRUE(bytes);
    const auto recorded = ParkedFile::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_EQ(recorded.records.size(), 2u);
    EXPECT_EQ(recorded.records[0].windowID, first.number());
    EXPECT_EQ(recorded.records[0].restoreAt(), firstWas);
    EXPECT_EQ(recorded.records[1].restoreAt(), secondWas);

    parking.kill();  // SIGKILL: nothing of it runs again, the windows stay where it left them
    ASSERT_TRUE(parking.waitForFinished());
    EXPECT_FALSE(shownAt(first.number()));

    QProcess recovering;
    startHost(recovering, data, {"recover"});
    EXPECT_EQ(lineFrom(recovering, 60), "recovered all 0");
    ASSERT_TRUE(recovering.waitForFinished());
    EXPECT_EQ(recovering.exitCode(), 0);

    for (const auto& [window, was] : {std::pair{first.number(), firstWas}, std::pair{second.number(), secondWas}}) {
        ASSERT_TRUE(runUntil([&] { return shownAt(window).has_value(); })) << window;
        const Point at = *shownAt(window);
        EXPECT_NEAR(at.x, was.x, 2) << window;
        EXPECT_NEAR(at.y, was.y, 2) << window;
    }
    EXPECT_FALSE(Files::exists(recordIn(data))) << "nothing left to bring back";
}

TEST(CrashSafety, ACopyRunningBesideAnotherLeavesItsRecordAndWindowsAlone) {
    test::ensureApplication();
    test::TemporaryFolder data;
    Xterm term("two-copies", "80x24+150+150");
    ASSERT_TRUE(term.opened());
    ASSERT_TRUE(runUntil([&] { return shownAt(term.number()).has_value(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Point was = *shownAt(term.number());

    QProcess first;
    startHost(first, data, {"park", QString::number(term.pid())});
    EXPECT_EQ(lineFrom(first), "parked 1");
    const auto recorded = Files::readWhole(recordIn(data));
    ASSERT_TRUE(recorded);

    QProcess second;
    startHost(second, data, {"recover"});
    EXPECT_EQ(lineFrom(second, 60), "another copy keeps the record");
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_FALSE(shownAt(term.number())) << "the first copy's window stays parked";
    EXPECT_EQ(Files::readWhole(recordIn(data)), recorded) << "and its record as it wrote it";

    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    QProcess next;
    startHost(next, data, {"recover"});
    EXPECT_EQ(lineFrom(next, 60), "recovered all 0") << "the record is free once its copy has gone";
    ASSERT_TRUE(next.waitForFinished());
    ASSERT_TRUE(runUntil([&] { return shownAt(term.number()).has_value(); }));
    EXPECT_NEAR(shownAt(term.number())->x, was.x, 2);
    EXPECT_NEAR(shownAt(term.number())->y, was.y, 2);
}

}  // namespace
}  // namespace ulv
