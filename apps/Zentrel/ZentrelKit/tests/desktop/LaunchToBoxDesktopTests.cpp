// From a chosen app to its window in the box, on a private desktop with the tests' own apps installed
// in the test's data folder: a launched app lands in the box; the running app asked again gets a new
// window there; a window that refuses its size keeps it, one that moves itself is placed again, a
// new window that never comes ends the wait at 5 s; the window in front is moved, and never our own.
// Programs of this desktop (a GTK and a Qt editor, a terminal) are asked as a person would find them.
#include "ZentrelKit/Desk/AppWindows.h"
#include "ZentrelKit/Flow/LaunchFlow.h"
#include "ZentrelKit/Menus/AppMenus.h"
#include "ZentrelKit/Placer/EarlyPlacement.h"
#include "ZentrelKit/Placer/FrontWindowMover.h"
#include "ZentrelKit/Placer/WindowPlacer.h"

#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/Launch.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/X11/Connection.h"
#include "TestSupport/EntriesFolders.h"
#include "TestSupport/LogFile.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/XTools.h"
#include "ZentrelCore/Box/Box.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>

#include <unistd.h>

namespace ulv::zentrel {
namespace {

using test::runUntil;

const bool application = test::applicationForEveryTest();
std::string entriesFolder;

const char* const kinds[] = {"Menu", "Bare", "Fixed", "Mover", "Two", "Frozen", "Quoted", "Keyed", "Latekey"};

// Programs of this desktop, with their installed entries.
const char* const programs[] = {"org.xfce.mousepad.desktop", "featherpad.desktop", "debian-xterm.desktop"};

void writeEntries(const std::string& home, const std::string& system) {
    const std::string app = ULV_ZENTREL_TEST_APP;
    for (std::string kind : kinds) {
        if (kind == "Quoted") continue;
        std::string lower = kind;
        lower[0] = static_cast<char>(std::tolower(lower[0]));
        std::string text = "[Desktop Entry]\nType=Application\nName=Test " + kind + "\nExec=" + app + " " + lower +
                           "\nStartupNotify=true\nStartupWMClass=com.quembly.livetests." + kind + "\n";
        if (kind == "Bare")
            text += "Actions=new-window;\n\n[Desktop Action new-window]\nName=New Window\nExec=" + app + " " + lower +
                    " --new-window\n";
        test::EntriesFolders::file(home + "/com.quembly.livetests." + kind + ".desktop", text);
    }
    // Quotes, blanks, "$" and ";" in Exec: plain arguments to the program, and nothing else runs.
    test::EntriesFolders::file(home + "/com.quembly.livetests.Quoted.desktop",
                               "[Desktop Entry]\nType=Application\nName=Test Quoted\nExec=" + app +
                                   " quoted \"a; touch " + home + "/ran\" \"\\\\$HOME x\" \"it's\" $(true)\n"
                                   "StartupWMClass=com.quembly.livetests.Quoted\n");
    // Entries whose IDs read nothing like their names.
    test::EntriesFolders::file(home + "/org.example.Gone.desktop",
                               "[Desktop Entry]\nType=Application\nName=Gone Tool\nExec=/nonexistent/gone-tool\n");
    test::EntriesFolders::file(home + "/org.example.Quitter.desktop",
                               "[Desktop Entry]\nType=Application\nName=Quick Quitter\nExec=true\n");
    entriesFolder = home;
    for (std::string program : programs)
        std::filesystem::copy_file("/usr/share/applications/" + program, system + "/" + program);
}

const auto* const folders = ::testing::AddGlobalTestEnvironment(new test::EntriesFolders(writeEntries));

bool isProgram(const std::string& kind) { return kind.ends_with(".desktop"); }
std::string entryOf(const std::string& kind) {
    if (isProgram(kind)) return DesktopEntries::byID(kind).value_or(DesktopEntry{}).path;
    return entriesFolder + "/com.quembly.livetests." + kind + ".desktop";
}
RunningApp appOf(const std::string& kind) {
    if (isProgram(kind))
        return RunningApp{AppIdentity::desktopEntry(kind), kind, std::nullopt, std::nullopt, 0,
                          DesktopEntries::byID(kind).value_or(DesktopEntry{}).name};
    return RunningApp{AppIdentity::desktopEntry("com.quembly.livetests." + kind + ".desktop"), std::nullopt, std::nullopt,
                      std::nullopt, 0, "Test " + kind};
}

// Every process of the tests' apps seen, ended when the tests are over: by its identity, since a pid
// seen early may by then be another test's process.
std::map<std::int32_t, Processes::Identity> seen;

void noteSeen(std::int32_t pid) {
    if (pid <= 0 || seen.contains(pid)) return;
    if (const auto identity = Processes::identityOf(pid)) seen.emplace(pid, *identity);
}

struct Placed {
    std::uint32_t number = 0;
    Rect frame;
};

std::vector<Placed> windowsOf(const std::string& kind) {
    std::vector<Placed> found;
    for (const auto& w : AppWindows::of(appOf(kind)).value_or(std::vector<AppWindows::Window>{})) {
        noteSeen(w.element.pid());
        const auto position = AXWindows::position(w.element);
        const auto size = AXWindows::size(w.element);
        if (position && size) found.push_back(Placed{w.facts.number, Rect(*position, *size)});
    }
    return found;
}

std::vector<Rect> framesOf(const std::string& kind) {
    std::vector<Rect> frames;
    for (const Placed& w : windowsOf(kind)) frames.push_back(w.frame);
    return frames;
}

bool inBox(const Rect& frame, const Rect& box) { return Landings::of(frame, box) == Landing::inTheBox; }

// Whether the log says `app`'s menu item `command` was pressed for a new window; a press the app was
// slow to confirm counts as made, and says so behind the item's name.
bool choseCommand(const std::string& log, const std::string& app, const std::string& command) {
    const std::string said = app + " is already open; chose its \"" + command;
    return log.find(said + "\" command") != std::string::npos ||
           log.find(said + " (the app was slow to confirm)\" command") != std::string::npos;
}

// The program's own size steps (a terminal's character cell), one when it gives none.
Size sizeStepsOf(std::uint32_t window) {
    const std::string hints = test::XTools::property(window, "WM_NORMAL_HINTS");
    std::smatch m;
    if (std::regex_search(hints, m, std::regex(R"(resize increment: (\d+) by (\d+))")))
        return Size(std::max(1, std::stoi(m[1])), std::max(1, std::stoi(m[2])));
    return Size(1, 1);
}

// In the box but for what the program's size steps leave over.
bool inBoxBySteps(const Rect& frame, const Rect& box, Size steps) {
    constexpr double slack = 2;
    return std::abs(frame.origin.x - box.origin.x) <= slack && std::abs(frame.origin.y - box.origin.y) <= slack &&
           std::abs(frame.size.width - box.size.width) < steps.width + slack &&
           std::abs(frame.size.height - box.size.height) < steps.height + slack;
}

// Where each new top-level window stood when it first mapped, read from the root's events in the
// order the server sent them: the frames the window manager makes, their moves, the clients it puts
// into them, and the maps.
class FirstMaps {
public:
    FirstMaps() : x_(X11::Connection::open(X11::Deadline::after(2))) {
        if (!x_) return;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
        (void)x_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_->raw()), X11::Deadline::after(2));
    }
    bool listening() const { return x_ != nullptr; }

    // The frame the client's window (or the frame it stands in) first mapped with.
    std::optional<Rect> of(std::uint32_t client) {
        while (auto event = x_->pollEvent()) hear(*event);
        const auto frame = frameOf_.find(client);
        const auto first = firstMap_.find(frame == frameOf_.end() ? client : frame->second);
        if (first == firstMap_.end()) return std::nullopt;
        return first->second;
    }

private:
    void hear(const xcb_generic_event_t& event) {
        const auto outer = [](auto& e) {
            return Rect(e.x, e.y, e.width + 2.0 * e.border_width, e.height + 2.0 * e.border_width);
        };
        switch (event.response_type & ~0x80) {
        case XCB_CREATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            standing_[e.window] = outer(e);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (e.event == x_->root()) standing_[e.window] = outer(e);
            return;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (e.parent != x_->root()) frameOf_[e.window] = e.parent;
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (e.event == x_->root() && standing_.contains(e.window)) firstMap_.emplace(e.window, standing_[e.window]);
            return;
        }
        default: return;
        }
    }

    std::shared_ptr<X11::Connection> x_;
    std::map<std::uint32_t, Rect> standing_;
    std::map<std::uint32_t, std::uint32_t> frameOf_;
    std::map<std::uint32_t, Rect> firstMap_;
};

// The launcher's side of the flow: open until the flow closes it, failures written down.
struct Launcher {
    bool open = true;
    int opens = 1;
    int placed = 0;
    std::vector<std::string> failures;
    std::shared_ptr<LaunchFlow> flow;

    Launcher() {
        auto seams = LaunchFlow::Seams::live();
        seams.launcherIsOpen = [this] { return open; };
        seams.openCount = [this] { return opens; };
        seams.closeLauncher = [this] { open = false; };
        seams.couldNot = [this](BoxFailure f, const std::string& name, const Rect&, bool) {
            failures.push_back(BoxNoticeText::title(name, f));
        };
        seams.placed = [this] { ++placed; };
        flow = LaunchFlow::make(std::move(seams));
    }

    // Opens the launcher for a box and chooses the app; true once it was placed.
    bool launch(const std::string& kind, const Rect& box) {
        open = true;
        ++opens;
        const int before = placed;
        flow->launch(entryOf(kind), box, bounds());
        return runUntil([&] { return placed > before || !failures.empty(); }) && placed > before;
    }

    static Rect bounds() { return Rect(0, 0, 1920, 1080); }
};

class LaunchToBox : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        for (std::string kind : kinds)
            for (const auto& running : AppIdentities::runningAs(appOf(kind).identity)) noteSeen(running.pid);
        for (std::string program : programs)
            for (const auto& running : AppIdentities::runningAs(appOf(program).identity)) noteSeen(running.pid);
        // SIGKILL, since one of them no longer answers anything.
        for (const auto& [pid, identity] : seen)
            if (Processes::isSameProcess(identity)) ::kill(pid, SIGKILL);
    }
    test::LogFile log{Log::setFile};
};

// The running app is asked through its File menu over the accessibility bus when it shows one (its new
// window then comes from the same process), else through its desktop entry's action (a new process).
class AskedAgain : public LaunchToBox, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(AskedAgain, ALaunchedAppLandsInTheBoxAndAskedAgainGetsANewWindowThere) {
    const auto [kind, throughItsMenu] = GetParam();
    Launcher launcher;
    const Rect first(200, 150, 500, 350), second(900, 120, 420, 300);
    ASSERT_TRUE(launcher.launch(kind, first)) << ::testing::PrintToString(launcher.failures) << log.text();
    auto frames = framesOf(kind);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(inBox(frames[0], first)) << describe(frames[0]);

    ASSERT_TRUE(launcher.launch(kind, second)) << ::testing::PrintToString(launcher.failures) << log.text();
    EXPECT_TRUE(choseCommand(log.text(), std::string("Test ") + kind, "New Window")) << log.text();
    ASSERT_TRUE(runUntil([&] { return framesOf(kind).size() == 2; }));
    // The new window ends up in the box, though its program may set it back a moment after the placing.
    const auto standingIn = [&](const Rect& box) {
        frames = framesOf(kind);
        return std::count_if(frames.begin(), frames.end(), [&](const Rect& f) { return inBox(f, box); });
    };
    EXPECT_TRUE(runUntil([&] { return standingIn(second) == 1; })) << ::testing::PrintToString(frames) << log.text();
    EXPECT_EQ(standingIn(first), 1) << "the first window was moved again";
    const auto windows = *AppWindows::of(appOf(kind));
    EXPECT_EQ(windows.front().element.pid() == windows.back().element.pid(), throughItsMenu);
}

INSTANTIATE_TEST_SUITE_P(LaunchToBox, AskedAgain,
                         ::testing::Values(std::pair{"Menu", true}, std::pair{"Bare", false}),
                         [](const auto& info) { return std::string(info.param.second ? "ThroughItsMenu" : "ThroughItsDesktopAction"); });

// Programs of this desktop, already running, asked for a second window in a second box: one through
// its menus on the accessibility bus (its menu bar four levels down), one through its entry's own
// new-window action.
class ARunningProgram : public LaunchToBox, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ARunningProgram, GetsASecondWindowStandingInASecondBox) {
    const auto [program, command] = GetParam();
    ASSERT_FALSE(entryOf(program).empty()) << program << " is not installed";
    Launcher launcher;
    const Rect first(150, 120, 640, 420), second(860, 300, 560, 400);
    ASSERT_TRUE(launcher.launch(program, first)) << ::testing::PrintToString(launcher.failures) << log.text();
    ASSERT_TRUE(runUntil([&] { return windowsOf(program).size() == 1; }));
    const std::uint32_t firstWindow = windowsOf(program).front().number;

    ASSERT_TRUE(launcher.launch(program, second)) << ::testing::PrintToString(launcher.failures) << log.text();
    const std::string name = appOf(program).name.value_or("");
    EXPECT_TRUE(choseCommand(log.text(), name, command)) << log.text();
    ASSERT_TRUE(runUntil([&] { return windowsOf(program).size() == 2; })) << log.text();
    // A toolkit may still set its new window back as it had it a moment after the placing; the placer
    // then places it again, so the window ends up in the box rather than being in it at one moment.
    std::optional<Rect> last;
    EXPECT_TRUE(runUntil([&] {
        for (const Placed& w : windowsOf(program))
            if (w.number != firstWindow && inBoxBySteps(*(last = w.frame), second, sizeStepsOf(w.number))) return true;
        return false;
    })) << (last ? describe(*last) : std::string("no new window")) << "\n" << log.text();
}

INSTANTIATE_TEST_SUITE_P(LaunchToBox, ARunningProgram,
                         ::testing::Values(std::pair{"org.xfce.mousepad.desktop", "New Window"},
                                           std::pair{"featherpad.desktop", "New Window"}),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "ThroughItsMenusFourLevelsDown" : "ThroughItsEntrysAction");
                         });

// Return reads which apps run from a table kept current off the main thread: an app a person starts
// on their own is asked for a new window by the Return that follows its window's coming, and once it
// quit, the next Return opens it again, neither after any wait but for the condition itself.
TEST_F(LaunchToBox, AnAppStartedOrQuitElsewhereIsSeenByTheNextReturn) {
    Launcher launcher;
    const std::string id = "com.quembly.livetests.Menu.desktop";
    const auto started = AppLaunch::launch(id, {});
    ASSERT_TRUE(std::holds_alternative<AppLaunch::Launched>(started)) << std::get<std::string>(started);
    std::vector<Placed> windows;
    ASSERT_TRUE(runUntil([&] { return (windows = windowsOf("Menu")).size() == 1; }));
    const std::int32_t first = AppWindows::of(appOf("Menu"))->front().element.pid();

    ASSERT_TRUE(launcher.launch("Menu", Rect(700, 200, 500, 350))) << ::testing::PrintToString(launcher.failures) << log.text();
    EXPECT_TRUE(choseCommand(log.text(), "Test Menu", "New Window")) << log.text();
    ASSERT_TRUE(runUntil([&] { return windowsOf("Menu").size() == 2; }));
    const auto both = AppWindows::of(appOf("Menu"));
    ASSERT_TRUE(both);
    for (const auto& w : *both) EXPECT_EQ(w.element.pid(), first) << "it was started again";

    const auto process = Processes::identityOf(first);
    ASSERT_TRUE(process);
    ::kill(first, SIGTERM);
    ASSERT_TRUE(runUntil([&] { return windowsOf("Menu").empty() && !Processes::isSameProcess(*process); }));
    const std::size_t asked = log.text().find("already open");
    ASSERT_TRUE(launcher.launch("Menu", Rect(300, 500, 500, 350))) << ::testing::PrintToString(launcher.failures) << log.text();
    EXPECT_EQ(log.text().find("already open", asked + 1), std::string::npos) << "asked an app that had quit\n" << log.text();
    ASSERT_TRUE(runUntil([&] { return windowsOf("Menu").size() == 1; }));
    EXPECT_NE(AppWindows::of(appOf("Menu"))->front().element.pid(), first);
}

// A launched program's window shows in the box from its first frame: the window manager maps it there.
TEST_F(LaunchToBox, ALaunchedProgramFirstMapsInTheBox) {
    const struct {
        const char* program;
        Rect box;
    } cases[] = {{"debian-xterm.desktop", Rect(700, 420, 560, 380)}, {"org.xfce.mousepad.desktop", Rect(240, 180, 620, 440)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_FALSE(entryOf(c.program).empty()) << c.program << " is not installed";
        FirstMaps maps;
        ASSERT_TRUE(maps.listening());
        Launcher launcher;
        ASSERT_TRUE(launcher.launch(c.program, c.box)) << ::testing::PrintToString(launcher.failures) << log.text();
        std::vector<Placed> windows;
        ASSERT_TRUE(runUntil([&] { return (windows = windowsOf(c.program)).size() == 1; }));
        std::optional<Rect> first;
        ASSERT_TRUE(runUntil([&] { return (first = maps.of(windows.front().number)).has_value(); }));
        const Size steps = sizeStepsOf(windows.front().number);
        EXPECT_TRUE(inBoxBySteps(*first, c.box, Size(steps.width + 2, steps.height + 2)))
            << "first mapped at " << describe(*first) << "\n" << log.text();
    }
}

// A running program asked for a window in a second box, while the watch set up when it was launched
// into the first box still runs (its first window showed before it was known as the launch's, as on
// a busy server): the program's new window is set into the second box only, never into the first.
TEST_F(LaunchToBox, ANewWindowIsNeverSetIntoTheBoxOfAnEarlierWatchOverTheSameProgram) {
    const Rect launched(120, 140, 520, 360), asked(860, 260, 480, 330);
    auto x = X11::Connection::open(X11::Deadline::after(2));
    ASSERT_TRUE(x);
    EarlyPlacement::keep(EarlyPlacement::watch(launched, {{::getpid()}, std::nullopt}));
    EarlyPlacement::keep(EarlyPlacement::watch(asked, {{::getpid()}, std::nullopt}));
    // A new top-level window of this process, named as a toolkit names it before it maps it.
    auto* c = x->raw();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x->root(), 10, 10, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x->atom(X11::Atom::_NET_WM_PID), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_flush(c);
    std::vector<Point> setAt;
    EXPECT_TRUE(runUntil([&] {
        while (auto event = x->pollEvent())
            if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY) {
                const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(*event);
                setAt.push_back(Point(e.x, e.y));
            }
        return !setAt.empty() && setAt.back() == asked.origin;
    }));
    EXPECT_EQ(std::count(setAt.begin(), setAt.end(), launched.origin), 0) << log.text();
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

// Every notice names the app as its entry does, never by the entry's ID: one that cannot be started,
// one that quits without a window, and a box that waited behind that one.
TEST_F(LaunchToBox, NoticesNameAppsByTheirEntrysNames) {
    const struct {
        const char* entry;
        int boxes;
        std::vector<std::string> said;
    } cases[] = {
        {"org.example.Gone", 1, {BoxNoticeText::title("Gone Tool", BoxFailure::couldNotOpen)}},
        {"org.example.Quitter", 2,
         {BoxNoticeText::title("Quick Quitter", BoxFailure::appQuit),
          BoxNoticeText::title("Quick Quitter", BoxFailure::waitedForAnother)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Launcher launcher;
        for (int i = 0; i < c.boxes; ++i) {
            launcher.open = true;
            ++launcher.opens;
            launcher.flow->launch(entriesFolder + "/" + c.entry + ".desktop", Rect(100 + 500 * i, 100, 400, 300),
                                  Launcher::bounds());
        }
        ASSERT_TRUE(runUntil([&] { return launcher.failures.size() == c.said.size(); })) << log.text();
        EXPECT_EQ(launcher.failures, c.said) << log.text();
    }
}

// A terminal without menus on the bus or a new-window action: the box says so, naming it as its
// entry does, and neither a second terminal starts nor does the first move.
TEST_F(LaunchToBox, ARunningTerminalWithoutMenusGetsTheNoCommandNoticeAndNothingMoves) {
    const std::string program = "debian-xterm.desktop";
    ASSERT_FALSE(entryOf(program).empty()) << program << " is not installed";
    Launcher launcher;
    const Rect first(200, 150, 600, 400), second(900, 250, 500, 350);
    ASSERT_TRUE(launcher.launch(program, first)) << ::testing::PrintToString(launcher.failures) << log.text();
    std::vector<Placed> before;
    ASSERT_TRUE(runUntil([&] { return (before = windowsOf(program)).size() == 1; }));

    EXPECT_FALSE(launcher.launch(program, second));
    EXPECT_EQ(launcher.failures, std::vector<std::string>{BoxNoticeText::title("XTerm", BoxFailure::noCommand)}) << log.text();
    EXPECT_EQ(AppIdentities::runningAs(appOf(program).identity).size(), 1u) << "it was started again";
    const auto after = windowsOf(program);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().frame, before.front().frame) << "the terminal moved";
}

// An app whose menus are none of File, Edit and Window: an item bound to Ctrl+N in its first menu
// makes the new window; one in its second menu is never pressed.
TEST_F(LaunchToBox, OnlyACtrlNItemOfTheFirstMenuIsPressedWhereTheUsualMenusAreMissing) {
    const struct {
        const char* kind;
        bool pressed;
    } cases[] = {{"Keyed", true}, {"Latekey", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Launcher launcher;
        const Rect first(150, 150, 500, 350), second(800, 200, 450, 320);
        ASSERT_TRUE(launcher.launch(c.kind, first)) << log.text();
        const bool placed = launcher.launch(c.kind, second);
        EXPECT_EQ(placed, c.pressed) << ::testing::PrintToString(launcher.failures) << log.text();
        if (c.pressed) {
            EXPECT_TRUE(choseCommand(log.text(), std::string("Test ") + c.kind, "Another Board")) << log.text();
            const auto frames = framesOf(c.kind);
            EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [&](const Rect& f) { return inBox(f, second); }), 1);
        } else {
            EXPECT_EQ(launcher.failures,
                      std::vector<std::string>{BoxNoticeText::title(std::string("Test ") + c.kind, BoxFailure::noCommand)});
            EXPECT_EQ(framesOf(c.kind).size(), 1u);
        }
    }
}

TEST_F(LaunchToBox, AWindowThatRefusesItsSizeKeepsItAndANewWindowThatNeverComesEndsTheWaitAtFiveSeconds) {
    Launcher launcher;
    const Rect box(300, 200, 600, 500);
    ASSERT_TRUE(launcher.launch("Fixed", box)) << log.text();
    const auto frames = framesOf("Fixed");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].size, box.size);
    EXPECT_EQ(frames[0].origin, Box::origin(frames[0].size, box, Launcher::bounds()));
    EXPECT_NE(log.text().find("Test Fixed would not take the box's size"), std::string::npos) << log.text();

    // Asked for a new window that the app never makes.
    RunningApp app = appOf("Fixed");
    std::set<std::uint32_t> existing;
    const auto windows = AppWindows::of(app);
    ASSERT_TRUE(windows);
    for (const auto& w : *windows) existing.insert(w.facts.number);
    std::optional<PlacerOutcome> outcome;
    const auto began = std::chrono::steady_clock::now();
    auto end = placeLive(LaunchFlow::Placing{{0, app.name, app}, box, Launcher::bounds(), WindowTarget::newWindow(existing),
                                             existing, false, false, [] { return true; }},
                         [&](PlacerOutcome o) { outcome = o; });
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, PlacerOutcome::noWindowInTime);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), 5.0);
    EXPECT_NE(log.text().find("Test Fixed: no window appeared within 5 s"), std::string::npos) << log.text();
}

TEST_F(LaunchToBox, AWindowThatMovesItselfAfterShowingIsPlacedAgain) {
    Launcher launcher;
    const Rect box(250, 300, 500, 400);
    ASSERT_TRUE(launcher.launch("Mover", box)) << log.text();
    // The app moves its window only once it shows, which may come after the first placing.
    EXPECT_TRUE(runUntil([&] { return log.text().find("Test Mover: placed again after the app moved it") != std::string::npos; }))
        << log.text();
    const auto frames = framesOf("Mover");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(inBox(frames[0], box)) << describe(frames[0]);
}

TEST_F(LaunchToBox, MoveTabToNewWindowIsPressedInTheWindowMenu) {
    Launcher launcher;
    ASSERT_TRUE(launcher.launch("Menu", Rect(200, 150, 500, 350))) << log.text();
    const std::size_t before = framesOf("Menu").size();
    EXPECT_TRUE(AppMenus::moveTabToNewWindow(appOf("Menu")));
    EXPECT_TRUE(runUntil([&] { return framesOf("Menu").size() == before + 1; }));
}

TEST_F(LaunchToBox, ARunningAppWhoseMenusDoNotAnswerIsAskedSixTimesAndTheBoxSaysSo) {
    Launcher launcher;
    ASSERT_TRUE(launcher.launch("Frozen", Rect(100, 100, 400, 300))) << log.text();
    test::runFor(2);  // until it stops answering
    launcher.open = true;
    ++launcher.opens;
    launcher.flow->launch(entryOf("Frozen"), Rect(600, 100, 400, 300), Launcher::bounds());
    ASSERT_TRUE(runUntil([&] { return !launcher.failures.empty(); }));
    EXPECT_EQ(launcher.failures, std::vector<std::string>{BoxNoticeText::title("Test Frozen", BoxFailure::notAnswering)});
    EXPECT_NE(log.text().find("Test Frozen is already open but is not answering; nothing was moved"), std::string::npos)
        << log.text();
    EXPECT_EQ(framesOf("Frozen").size(), 1u);
}

TEST_F(LaunchToBox, AnExecWithQuotesBlanksDollarsAndSemicolonsStartsThatProgramWithPlainArguments) {
    Launcher launcher;
    ASSERT_TRUE(launcher.launch("Quoted", Rect(150, 150, 500, 300))) << log.text();
    const auto windows = AppWindows::of(appOf("Quoted"));
    ASSERT_TRUE(windows && windows->size() == 1);
    EXPECT_EQ(windows->front().facts.name, "a; touch " + entriesFolder + "/ran|$HOME x|it's|$(true)");
    EXPECT_FALSE(std::filesystem::exists(entriesFolder + "/ran"));
}

TEST_F(LaunchToBox, TheWindowInFrontIsMovedIntoTheBoxButNeverOurOwn) {
    Launcher launcher;
    ASSERT_TRUE(launcher.launch("Two", Rect(100, 100, 400, 300))) << log.text();
    ASSERT_TRUE(runUntil([&] { return framesOf("Two").size() == 2; }));
    const auto windows = *AppWindows::of(appOf("Two"));
    const std::uint32_t other = windows.back().facts.number;
    // The window in front is taken as the launch box takes it when the box is drawn, once the window
    // manager says which it is: just after an activation it may say none for a moment.
    std::optional<std::uint32_t> front;
    ASSERT_TRUE(runUntil([&] { return test::XTools::activate(other) && (front = FrontWindowMover::activeWindow()) == other; }));

    FrontWindowMover mover;
    const Rect box(700, 400, 450, 320);
    std::optional<std::optional<FrontWindowMover::Failure>> answer;
    mover.move(box, Launcher::bounds(), [&](auto failure) { answer = failure; }, front);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer) << BoxNoticeText::title((*answer)->appName, (*answer)->failure);
    const auto moved = AXWindows::element(other, windows.back().element.pid());
    ASSERT_TRUE(moved);
    EXPECT_TRUE(inBox(Rect(*AXWindows::position(*moved), *AXWindows::size(*moved)), box));

    QWidget own;
    own.setWindowTitle("launch box test's own window");
    own.resize(300, 200);
    own.show();
    const auto ownNumber = static_cast<std::uint32_t>(own.winId());
    ASSERT_TRUE(runUntil([&] { return test::XTools::activate(ownNumber) && (front = FrontWindowMover::activeWindow()) == ownNumber; }));
    answer.reset();
    mover.move(box, Launcher::bounds(), [&](auto failure) { answer = failure; }, front);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->failure, BoxFailure::ownWindowInFront) << log.text();
}

}  // namespace
}  // namespace ulv::zentrel
