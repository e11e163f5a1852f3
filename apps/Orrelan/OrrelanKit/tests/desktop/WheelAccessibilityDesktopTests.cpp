// The wheel as a screen reader finds it, read over AT-SPI from another process: the panel named with
// the app's name, one element for every kind and mode segment, the filter field, each card and each
// action, each with its spoken text; a press through AT-SPI does what a click does. While the
// session says a screen reader runs, each turn announces the front card.
#include "OrrelanKit/Wheel/Wheel.h"
#include "CommonKit/Ui/ScreenReader.h"

#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Source/StandInWindows.h"

#include "OrrelanCore/Spoken/Spoken.h"
#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Life/AppInfo.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>
#include <unistd.h>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();
using test::runUntil;

bool setStatus(const char* name, bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                      "Set");
    set << QString("org.a11y.Status") << QString(name) << QVariant::fromValue(QDBusVariant(on));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}

struct Node {
    int depth;
    std::string role;
    std::string name;
};

// The tree the probe read, and what it said of a press.
struct Read {
    std::vector<Node> nodes;
    std::vector<std::string> said;
};

Read readFromOutside(std::vector<std::string> pressing = {}) {
    std::vector<std::string> command{ULV_ATSPI_TREE, std::to_string(::getpid())};
    command.insert(command.end(), pressing.begin(), pressing.end());
    test::ChildProcess probe(command);
    EXPECT_TRUE(probe.waitFor("done", 60, [] { test::runPending(); }));
    Read read;
    for (const std::string& line : probe.lines()) {
        if (line.rfind("node ", 0) != 0) {
            read.said.push_back(line);
            continue;
        }
        const std::size_t depthEnd = line.find(' ', 5);
        const std::size_t roleEnd = line.find(" | ", depthEnd);
        const std::size_t nameEnd = line.find(" | ", roleEnd + 3);
        read.nodes.push_back({std::stoi(line.substr(5, depthEnd - 5)), line.substr(depthEnd + 1, roleEnd - depthEnd - 1),
                              line.substr(roleEnd + 3, nameEnd == std::string::npos ? std::string::npos : nameEnd - roleEnd - 3)});
    }
    return read;
}

// The names of the elements under the first node named `name`.
std::vector<std::string> under(const Read& read, const std::string& name) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < read.nodes.size(); ++i) {
        if (read.nodes[i].name != name) continue;
        for (std::size_t j = i + 1; j < read.nodes.size() && read.nodes[j].depth > read.nodes[i].depth; ++j)
            out.push_back(read.nodes[j].name);
        break;
    }
    return out;
}

struct Spoken : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(setStatus("IsEnabled", true));
        ASSERT_TRUE(runUntil([] { return QAccessible::isActive(); }, 20));
        source.setSaid([this](const std::string& line) { said.push_back(line); });
        wheel.beep = [] {};
        wheel.reducesMotion = [] { return true; };
    }
    void TearDown() override {
        wheel.close("the test is over");
        setStatus("ScreenReaderEnabled", false);
    }

    LiveDesk desk;
    StandInWindows source{5, desk};
    MemoryStore store;
    Settings settings{store};
    Wheel wheel{source, settings};
    std::vector<std::string> said;
};

TEST_F(Spoken, TheTreeReadOverAtSpiHasAnElementForEverythingDrawnAndAPressActs) {
    wheel.open(std::nullopt);
    ASSERT_TRUE(runUntil([&] { return wheel.session() && wheel.session()->shown().size() == 5u; }));
    const Session session = *wheel.session();
    std::vector<std::string> expected;
    for (const auto& [kind, frame] : wheel.bars().kindFrames()) expected.emplace_back(ulv::Spoken::kind(kind));
    for (const auto& [mode, frame] : wheel.bars().modeFrames()) expected.emplace_back(ulv::Spoken::mode(mode));
    expected.emplace_back(ulv::Spoken::filter(false));
    for (const Window& w : session.shown()) expected.push_back(ulv::Spoken::card(w));
    for (const auto& [act, frame] : wheel.bars().actionFrames()) expected.emplace_back(ulv::Spoken::action(act));
    ASSERT_GE(wheel.bars().modeFrames().size(), 3u);
    ASSERT_EQ(wheel.bars().actionFrames().size(), 4u);

    const Read read = readFromOutside();
    const std::vector<std::string> names = under(read, AppInfo::name());
    ASSERT_FALSE(names.empty()) << "no panel named " << AppInfo::name() << " among " << read.nodes.size();
    for (const std::string& text : expected)
        EXPECT_EQ(std::count(names.begin(), names.end(), text), 1) << text;

    // A card not in front: its press switches to its window without turning to it first.
    const int spun = session.spun();
    const Window other = session.shown()[std::size_t((session.front() + 2) % 5)];
    const Read pressed = readFromOutside({"press", ulv::Spoken::card(other)});
    EXPECT_NE(std::find(pressed.said.begin(), pressed.said.end(), "pressed " + ulv::Spoken::card(other)),
              pressed.said.end());
    ASSERT_TRUE(runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said.back(), "focus " + std::to_string(other.number));
    EXPECT_FALSE(wheel.isOpen());
    EXPECT_EQ(session.spun(), spun);
}

std::vector<std::string> alerts;

void heard(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Alert) return;
    if (auto* widget = qobject_cast<QWidget*>(event->object()))
        alerts.push_back(widget->accessibleDescription().toStdString());
}

TEST_F(Spoken, ATurnAnnouncesTheFrontCardOnlyWhileAScreenReaderRuns) {
    QAccessible::installUpdateHandler(heard);
    alerts.clear();
    wheel.open(std::nullopt);
    wheel.turn(1);
    EXPECT_TRUE(alerts.empty()) << "no screen reader: nothing posted";
    wheel.close("left as it was");

    ASSERT_TRUE(setStatus("ScreenReaderEnabled", true));
    // The status comes to the wheel from the bus's change signal, in its own time.
    ASSERT_TRUE(runUntil([] { return ScreenReader::isOn(); }));
    wheel.open(std::nullopt);
    wheel.turn(1);
    QAccessible::installUpdateHandler(nullptr);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), ulv::Spoken::card(*wheel.session()->frontWindow()));
}

}  // namespace
}  // namespace ulv::orrelan
