// Strips on a real desktop beside real xterms: where they stand, how they are tinted (the pixels on
// screen compared), what the window manager is told of them, and that a click leaves the focus where
// it was while a drag on the bar moves the strip.
#include "ShadingKit/Strip/StripPanel.h"
#include "ShadingKit/Tint/TitleBarColour.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Capture/Capture.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "TestSupport/GeometryPrinting.h"

#include <QApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace ulv {
namespace {

class Application : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "ShadingKitDesktopTests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
};
[[maybe_unused]] const auto* application = ::testing::AddGlobalTestEnvironment(new Application);

bool runUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Xterm {
public:
    Xterm(std::string title, std::string geometry, std::string background = "white") {
        std::vector<std::string> args{"xterm", "-T", title, "-bg", background, "-geometry", geometry, "-e", "sleep", "600"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, "xterm", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        runUntil([&] {
            for (const ListedWindow& w : WindowList::onScreen(false))
                if (w.pid == pid_) number_ = w.number;
            return number_ != 0;
        });
    }
    ~Xterm() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool opened() const { return pid_ > 0 && number_ != 0; }
    std::int32_t pid() const { return pid_; }
    std::uint32_t number() const { return number_; }

private:
    pid_t pid_ = 0;
    std::uint32_t number_ = 0;
};

std::optional<Rect> listedFrame(std::uint32_t number) {
    auto w = WindowList::window(number);
    if (!w) return std::nullopt;
    return w->bounds;
}

std::optional<std::uint32_t> activeWindow() {
    auto x = X11::Connection::shared();
    return x ? WindowReader::activeWindow(*x, X11::Deadline::after(1)) : std::nullopt;
}

// What is on screen over the window's frame, as a person would see it.
Capture::Image onScreen(std::uint32_t window, Capture::Area area) {
    auto x = X11::Connection::shared();
    auto frame = WindowReader::frameOf(*x, window, X11::Deadline::after(1));
    auto picture = Capture::ofWindow(frame.value_or(window), area, X11::Deadline::after(2));
    EXPECT_TRUE(std::holds_alternative<Capture::Picture>(picture));
    if (!std::holds_alternative<Capture::Picture>(picture)) return {};
    return std::get<Capture::Picture>(picture).image;
}

// The most common pixel value of an image.
std::array<int, 3> commonest(const Capture::Image& image) {
    std::map<std::array<int, 3>, int> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            ++counts[{p[0], p[1], p[2]}];
        }
    std::array<int, 3> best{};
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) most = n, best = rgb;
    return best;
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
}

std::string show(std::array<int, 3> c) {
    return "rgb(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

std::vector<xcb_atom_t> statesOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto r = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 0, 32),
        X11::Deadline::after(1));
    auto v = X11::cardinals(r.get());
    return {v.begin(), v.end()};
}

std::string roleOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto role = x->intern("WM_WINDOW_ROLE", X11::Deadline::after(1));
    auto r = x->reply<xcb_get_property_reply_t>(xcb_get_property(x->raw(), 0, window, *role, XCB_ATOM_STRING, 0, 64),
                                                X11::Deadline::after(1));
    auto b = X11::bytes(r.get());
    return b ? std::string(*b) : std::string();
}

struct Shown {
    Xterm xterm;
    Point corner;
    std::unique_ptr<StripPanel> strip;

    Shown(const std::string& title, const std::string& geometry, const std::string& background = "white")
        : xterm(title, geometry, background) {
        if (!xterm.opened()) return;
        auto element = AXWindows::element(xterm.number(), xterm.pid(), 2.0f);
        if (!element) return;
        corner = AXWindows::position(*element).value_or(Point{});
        auto size = AXWindows::size(*element).value_or(Size{});
        strip = std::make_unique<StripPanel>(title, corner.x, corner.y, size.width);
    }
    bool ready() const { return strip != nullptr; }
    bool mapped() const {
        auto n = strip->number();
        if (!n) return false;
        auto w = WindowList::window(*n);
        return w && w->isOnScreen;
    }
};

TEST(StripOnTheDesktop, standsAtTheWindowsCornerAsAManagedStripAboveOrdinaryWindowsAndOutOfTaskbars) {
    Shown s("corner", "80x24+300+200");
    ASSERT_TRUE(s.ready());
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    ASSERT_TRUE(runUntil([&] {
        auto f = listedFrame(number);
        return f && f->origin == s.corner;
    })) << "the strip stands at " << ::testing::PrintToString(listedFrame(number)) << ", the window's corner is "
        << ::testing::PrintToString(s.corner);
    EXPECT_EQ(s.strip->frame().origin, s.corner);

    auto listed = WindowList::window(number);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->pid, ::getpid()) << "the wheel finds strips by the app's pid";
    EXPECT_EQ(roleOf(number), Suite::stripWindowIdentifier);
    auto x = X11::Connection::shared();
    const auto states = statesOf(number);
    for (auto atom : {X11::Atom::_NET_WM_STATE_ABOVE, X11::Atom::_NET_WM_STATE_SKIP_TASKBAR,
                      X11::Atom::_NET_WM_STATE_SKIP_PAGER})
        EXPECT_NE(std::find(states.begin(), states.end(), x->atom(atom)), states.end()) << X11::nameOf(atom);

    // Shown again after being ordered out, it is still kept out of taskbars.
    s.strip->orderOut();
    ASSERT_TRUE(runUntil([&] { return !s.mapped(); }));
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const auto again = statesOf(number);
    EXPECT_NE(std::find(again.begin(), again.end(), x->atom(X11::Atom::_NET_WM_STATE_SKIP_TASKBAR)), again.end());
}

TEST(StripOnTheDesktop, isTintedLikeTheTitleBandOfItsWindowOnScreen) {
    Shown s("tint", "80x24+200+150", "black");
    ASSERT_TRUE(s.ready());
    auto x = X11::Connection::shared();
    auto facts = WindowReader::facts(*x, {s.xterm.number()}, X11::Deadline::after(1));
    ASSERT_TRUE(!facts.empty() && facts.front());
    const int top = static_cast<int>(facts.front()->extents.top);
    ASSERT_GT(top, 6) << "the window manager gives the xterm a title bar";
    const auto& f = *facts.front();
    // The bar as a person sees it on the screen, reduced as the strip's colour is.
    auto bar = Capture::ofWindow(x->root(),
                                 Capture::Area{static_cast<int>(f.client.x - f.extents.left),
                                               static_cast<int>(f.client.y - f.extents.top),
                                               static_cast<int>(f.client.width + f.extents.left + f.extents.right), top},
                                 X11::Deadline::after(2));
    ASSERT_TRUE(std::holds_alternative<Capture::Picture>(bar));
    const Capture::Image& barImage = std::get<Capture::Picture>(bar).image;
    auto expected = TitleBarColour::colour(barImage, barImage.height);
    ASSERT_TRUE(expected);
    const std::array<int, 3> band{expected->red(), expected->green(), expected->blue()};

    auto captured = TitleBarColour::capture(s.xterm.number());
    ASSERT_TRUE(std::holds_alternative<std::optional<QColor>>(captured)) << std::get<std::string>(captured);
    auto colour = std::get<std::optional<QColor>>(captured);
    ASSERT_TRUE(colour);
    EXPECT_TRUE(near({colour->red(), colour->green(), colour->blue()}, band))
        << "read " << show({colour->red(), colour->green(), colour->blue()}) << ", on screen " << show(band);

    s.strip->tint(*colour);
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    std::array<int, 3> painted{};
    // Between the chevron and the title's first letters the strip shows its tint alone.
    ASSERT_TRUE(runUntil([&] {
        painted = commonest(onScreen(number, Capture::Area{96, 1, 20, static_cast<int>(StripPanel::height()) - 2}));
        return near(painted, band);
    })) << "the strip shows " << show(painted) << ", the window's bar " << show(band);
}

TEST(StripOnTheDesktop, aClickLeavesTheActiveWindowAndADragOnTheBarMovesTheStrip) {
    Shown s("click", "80x24+400+300");
    ASSERT_TRUE(s.ready());
    int presses = 0;
    std::vector<StripPanel::Button> buttons;
    s.strip->onPressed = [&] { ++presses; };
    s.strip->onButton = [&](StripPanel::Button b) { buttons.push_back(b); };
    s.strip->orderFront();
    ASSERT_TRUE(runUntil([&] { return s.mapped(); }));
    const std::uint32_t number = *s.strip->number();
    ASSERT_EQ(run({"xdotool", "windowactivate", "--sync", std::to_string(s.xterm.number())}), 0);
    ASSERT_TRUE(runUntil([&] { return activeWindow() == s.xterm.number(); }));

    const Rect before = *listedFrame(number);
    const int barX = static_cast<int>(before.minX() + 120), barY = static_cast<int>(before.minY() + before.height() / 2);
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(barX), std::to_string(barY), "click", "1"}), 0);
    ASSERT_TRUE(runUntil([&] { return presses == 1; }));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(activeWindow(), s.xterm.number()) << "the strip never takes the focus";

    // The chevron rolls the window down: the strip tells its owner.
    const Rect chevron = s.strip->buttonFrames()[3];
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(static_cast<int>(before.minX() + chevron.origin.x + 11)),
                   std::to_string(static_cast<int>(before.minY() + chevron.origin.y + 10)), "click", "1"}),
              0);
    ASSERT_TRUE(runUntil([&] { return !buttons.empty(); }));
    EXPECT_EQ(buttons, (std::vector<StripPanel::Button>{StripPanel::Button::expand}));
    EXPECT_EQ(activeWindow(), s.xterm.number());

    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(barX), std::to_string(barY), "mousedown", "1"}), 0);
    runUntil([] { return false; }, 0.3);
    // As a hand drags: a few points first, which hands the move to the window manager, then on
    // by (150, 100) from there.
    ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(barX + 4), std::to_string(barY)}), 0);
    runUntil([] { return false; }, 0.3);
    for (int step = 1; step <= 5; ++step) {
        ASSERT_EQ(run({"xdotool", "mousemove", "--sync", std::to_string(barX + 4 + 30 * step),
                       std::to_string(barY + 20 * step)}),
                  0);
        runUntil([] { return false; }, 0.15);
    }
    ASSERT_EQ(run({"xdotool", "mouseup", "1"}), 0);
    ASSERT_TRUE(runUntil([&] {
        auto f = listedFrame(number);
        return f && std::abs(f->minX() - (before.minX() + 150)) <= 2 && std::abs(f->minY() - (before.minY() + 100)) <= 2;
    })) << "the strip is at " << ::testing::PrintToString(listedFrame(number));
    EXPECT_TRUE(runUntil([&] { return std::abs(s.strip->frame().minX() - (before.minX() + 150)) <= 2; }))
        << "the strip knows where it was moved";
}

}  // namespace
}  // namespace ulv
