// Real xterm windows for the desktop tests: opened with a title and geometry, waited for until the
// window list names them, and ended with the test.
#pragma once

#include "CommonKit/Desktop/WindowList.h"
#include "TestSupport/GeometryPrinting.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace ulv::testing {

// Polls the condition until it holds or the time passes (generous: many desktops may share the machine).
inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return condition();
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

// What a command prints, without its last line breaks.
inline std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[256];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    ::pclose(pipe);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The window the window manager has made active; 0 for none.
inline std::uint32_t activeWindow() {
    const std::string id = output("xdotool getactivewindow 2>/dev/null");
    return id.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(id));
}

// Whether a window manager has announced itself on the root window.
inline bool managerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char* name = "_NET_SUPPORTING_WM_CHECK";
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (atom && atom->atom != XCB_NONE) {
            auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            runs = p && xcb_get_property_value_length(p) == 4;
            std::free(p);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return runs;
}

// Whether the window carries the property, asked on a connection of the caller's own.
inline bool hasProperty(std::uint32_t window, const char* name) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool has = false;
    if (!xcb_connection_has_error(c)) {
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (atom && atom->atom != XCB_NONE) {
            auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
            has = p && p->type != XCB_NONE;
            std::free(p);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return has;
}

class Xterm {
public:
    // The geometry is xterm's: columns x rows + x + y. `program` is xterm, or a copy of it (such as
    // one laid out in a bundle).
    Xterm(std::string title, std::string geometry, std::string program = "xterm") : title_(std::move(title)) {
        std::vector<std::string> args{std::move(program), "-T", title_, "-geometry", geometry, "-e", "sleep", "600"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A window manager that is still starting up would leave the window unlisted.
        eventually(managerRuns, std::chrono::seconds(30));
        if (::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        eventually([&] {
            for (const ListedWindow& w : WindowList::all())
                if (w.pid == pid_) number_ = w.number;
            return number_ != 0;
        });
        // Framed: the window manager has said how it decorates the window, so its frame is known.
        if (number_ != 0) eventually([&] { return hasProperty(number_, "_NET_FRAME_EXTENTS"); });
    }
    ~Xterm() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Xterm(const Xterm&) = delete;
    Xterm& operator=(const Xterm&) = delete;

    bool opened() const { return pid_ > 0 && number_ != 0; }
    std::int32_t pid() const { return pid_; }
    std::uint32_t number() const { return number_; }
    const std::string& title() const { return title_; }

    // Whether the program has ended (reaping it when it has).
    bool ended() {
        if (pid_ <= 0) return true;
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
            return true;
        }
        return false;
    }

private:
    std::string title_;
    pid_t pid_ = 0;
    std::uint32_t number_ = 0;
};

inline std::optional<ListedWindow> listed(const std::vector<ListedWindow>& list, std::uint32_t number) {
    for (const ListedWindow& w : list)
        if (w.number == number) return w;
    return std::nullopt;
}

// The place of a window in a front-to-back list; -1 when absent.
inline int placeOf(const std::vector<ListedWindow>& list, std::uint32_t number) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].number == number) return static_cast<int>(i);
    return -1;
}

}  // namespace ulv::testing
