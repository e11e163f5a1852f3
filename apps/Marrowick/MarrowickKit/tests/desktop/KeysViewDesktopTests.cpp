// The keyboard-shortcuts view on a real X desktop: the list's height on a screen 1000 high, a row
// that records keeps itself through refills that no longer list it, and a long description shows
// whole.
#include "../KeysViewFixture.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/WholeText.h"
#include "TestSupportKit/XTools.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace ulv::marrowick {
namespace {

using keysview::dulmere;
using keysview::listOf;
using keysview::shortcutRow;
using ::ulv::test::runUntil;

std::vector<KeysList::Row> rows(int count) {
    std::vector<KeysList::Row> made;
    for (int i = 0; i < count; ++i)
        made.push_back(shortcutRow("row" + std::to_string(i), "Shortcut " + std::to_string(i)));
    return made;
}

TEST(KeysViewOnADesktop, OnAScreen1000HighAListTallerThanTheRoomIs806HighAndAShortOneItsOwnHeight) {
    // The screen the figures assume: its visible height is 1000.
    ASSERT_TRUE(ulv::test::XTools::setMonitor("tall", "1920/508x1000/265+0+0", "screen"));
    ::ulv::test::ensureApplication();
    ASSERT_TRUE(runUntil([] { return QGuiApplication::primaryScreen()->availableGeometry().height() == 1000; }))
        << QGuiApplication::primaryScreen()->availableGeometry().height();
    keysview::ViewActions done;
    KeysView view(done.actions(), 640);
    view.show(listOf(rows(60)));
    EXPECT_EQ(view.scrollHeight(), 806);
    view.show(listOf(rows(2)));
    EXPECT_LT(view.scrollHeight(), 240) << "a short list is as high as its content";
    EXPECT_GT(view.scrollHeight(), 60);
}

TEST(KeysViewOnADesktop, ARecordingRowSurvivesRefillsThatDropItAndGoesAtTheFirstRefillAfterIt) {
    ::ulv::test::ensureApplication();
    keysview::ViewActions done;
    HubFrame frame("hub.keysWindow", "Keyboard Shortcuts");
    auto* view = new KeysView(done.actions(), 640);
    frame.replaceContent(view);
    view->show(listOf({shortcutRow("a", "Roll up"), shortcutRow("b", "Roll down")}));
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == frame.windowHandle(); }));
    auto* row = view->group(dulmere().bundleID)->row({dulmere().bundleID, "a"});
    auto* recorder = row->recorder();
    for (int attempt = 0; attempt < 5 && !recorder->isRecording(); ++attempt) {
        const QPoint centre = recorder->mapToGlobal(recorder->rect().center());
        ASSERT_TRUE(ulv::test::XTools::clickAt(centre.x(), centre.y()));
        runUntil([&] { return recorder->isRecording(); }, 2);
    }
    ASSERT_TRUE(recorder->isRecording());
    for (int refill = 0; refill < 3; ++refill)
        view->show(listOf({shortcutRow("b", "Roll down")}));
    EXPECT_EQ(view->group(dulmere().bundleID)->row({dulmere().bundleID, "a"}), row);
    EXPECT_EQ(row->recorder(), recorder);

    // Committed keys wait for the app: still kept.
    ASSERT_TRUE(ulv::test::XTools::pressKey("ctrl+alt+j"));
    ASSERT_TRUE(runUntil([&] { return done.answers.size() == 1; }));
    view->show(listOf({shortcutRow("b", "Roll down")}));
    EXPECT_EQ(view->group(dulmere().bundleID)->row({dulmere().bundleID, "a"}), row);

    done.answers[0]("Those keys are taken.");
    ASSERT_TRUE(runUntil([&] { return recorder->phase().is == KeysRecorder::Phase::Case::showing; }));
    view->show(listOf({shortcutRow("b", "Roll down")}));
    EXPECT_EQ(view->group(dulmere().bundleID)->row({dulmere().bundleID, "a"}), nullptr);
}

TEST(KeysViewOnADesktop, ARowShowsTheWholeOfALongDescription) {
    ::ulv::test::ensureApplication();
    keysview::ViewActions done;
    HubFrame frame("hub.keysWindow", "Keyboard Shortcuts");
    auto* view = new KeysView(done.actions(), 640);
    frame.replaceContent(view);
    const QString what = "Roll up windows on the current desktop or roll all windows down";
    view->show(listOf({shortcutRow("all", what.toStdString()), shortcutRow("one", "Roll up the front window")}));
    frame.show();
    ASSERT_TRUE(runUntil([&] { return frame.isVisible(); }));
    auto* row = view->group(dulmere().bundleID)->row({dulmere().bundleID, "all"});
    ASSERT_NE(row, nullptr);
    QLabel* shown = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (label->text() == what) shown = label;
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(runUntil([&] { return shown->isVisible() && shown->width() > 0; }));
    EXPECT_TRUE(::ulv::test::showsWholeText(*shown)) << "cut at " << shown->width();
    EXPECT_TRUE(QRect(QPoint(0, 0), row->size()).contains(QRect(shown->mapTo(row, QPoint(0, 0)), shown->size())))
        << "inside its row";
}

}  // namespace
}  // namespace ulv::marrowick
