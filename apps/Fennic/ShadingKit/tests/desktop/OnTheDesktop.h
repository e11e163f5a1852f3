// What the desktop tests of strips and the shader share: the application, waits on its loop, real
// xterms, xdotool, and reading back what the screen shows.
#pragma once

#include "CommonKit/Desktop/WindowList.h"
#include "Platform/Capture/Capture.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/X11/Connection.h"
#include "Platform/X11/Property.h"
#include "TestSupport/GeometryPrinting.h"

#include <QApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace ulv::desktop {

class Application : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "ShadingKitDesktopTests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
};

// One application for the test program, on the desktop's display.
[[maybe_unused]] inline const auto* const application = ::testing::AddGlobalTestEnvironment(new Application);

inline bool runUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline int run(std::vector<std::string> args) {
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

// A drag with the left button as a hand makes it from (x, y): a few points first, which is where a
// strip hands its move to the window manager, then by (dx, dy) from there in five steps. True
// when every step was made.
inline bool drag(int x, int y, int dx, int dy) {
    if (run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"}) != 0) return false;
    runUntil([] { return false; }, 0.3);
    const int startX = x + 4;
    if (run({"xdotool", "mousemove", "--sync", std::to_string(startX), std::to_string(y)}) != 0) return false;
    runUntil([] { return false; }, 0.3);
    for (int step = 1; step <= 5; ++step) {
        if (run({"xdotool", "mousemove", "--sync", std::to_string(startX + dx * step / 5), std::to_string(y + dy * step / 5)}) != 0)
            return false;
        runUntil([] { return false; }, 0.15);
    }
    return run({"xdotool", "mouseup", "1"}) == 0;
}

inline std::optional<Rect> listedFrame(std::uint32_t number) {
    auto w = WindowList::window(number);
    if (!w) return std::nullopt;
    return w->bounds;
}

inline std::optional<std::uint32_t> activeWindow() {
    auto x = X11::Connection::shared();
    return x ? WindowReader::activeWindow(*x, X11::Deadline::after(1)) : std::nullopt;
}

// What is on screen over the window's frame, as a person would see it.
inline Capture::Image onScreen(std::uint32_t window, Capture::Area area) {
    auto x = X11::Connection::shared();
    auto frame = WindowReader::frameOf(*x, window, X11::Deadline::after(1));
    auto picture = Capture::ofWindow(frame.value_or(window), area, X11::Deadline::after(2));
    EXPECT_TRUE(std::holds_alternative<Capture::Picture>(picture));
    if (!std::holds_alternative<Capture::Picture>(picture)) return {};
    return std::get<Capture::Picture>(picture).image;
}

// The most common pixel value of an image.
inline std::array<int, 3> commonest(const Capture::Image& image) {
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

inline bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
}

inline std::string show(std::array<int, 3> c) {
    return "rgb(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

inline std::vector<xcb_atom_t> statesOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto r = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::_NET_WM_STATE), XCB_ATOM_ATOM, 0, 32),
        X11::Deadline::after(1));
    auto v = X11::cardinals(r.get());
    return {v.begin(), v.end()};
}

inline std::string roleOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    auto r = x->reply<xcb_get_property_reply_t>(
        xcb_get_property(x->raw(), 0, window, x->atom(X11::Atom::WM_WINDOW_ROLE), XCB_ATOM_STRING, 0, 64),
                                                X11::Deadline::after(1));
    auto b = X11::bytes(r.get());
    return b ? std::string(*b) : std::string();
}

}  // namespace ulv::desktop
