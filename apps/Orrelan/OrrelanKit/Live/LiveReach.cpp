// What the live source reaches into other apps for, and the small operations its list stands on:
// whose windows may be listed, an app's front window, the boards as cards, whether a rolled-down
// window is back, rolling a board down by its button, quitting an app politely, dropped files.
#include "CommonCore/Suite/Suite.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>
#include <cmath>

namespace ulv::orrelan {

namespace {

// The size of a board whose notice gives none and whose window the list does not know.
constexpr Size boardFallback{480, 320};
// A board is rolled up when its window is as high as its strip, within this.
constexpr double stripTolerance = 0.5;

}  // namespace

std::map<std::int32_t, WindowSourceRules::Owner> LiveWindows::owners(const std::set<std::int32_t>& of) {
    std::map<std::int32_t, WindowSourceRules::Owner> out;
    const std::int32_t own = desk_.ownPID();
    for (std::int32_t pid : of) {
        auto app = desk_.app(pid);
        std::optional<std::string_view> bundleID;
        if (app && app->bundleID) bundleID = *app->bundleID;
        out.emplace(pid, WindowSourceRules::owner(bundleID, pid == own));
    }
    return out;
}

std::optional<std::uint32_t> LiveWindows::frontWindow(std::int32_t of, const std::vector<DeskWindow>& in) {
    for (const auto& w : in)
        if (w.pid == of && WindowSourceRules::isOrdinary(static_cast<int>(w.layer), w.alpha, w.bounds.size)) return w.number;
    return std::nullopt;
}

std::map<std::int32_t, std::vector<Window>> LiveWindows::windowsByApp(const std::vector<Window>& windows) {
    std::map<std::int32_t, std::vector<Window>> out;
    for (const auto& w : windows) out[w.pid].push_back(w);
    return out;
}

std::vector<Window> LiveWindows::boardWindows(const std::map<std::uint32_t, Size>& sizes) {
    std::vector<Window> out;
    for (const auto& board : boards_.boards()) {
        std::optional<std::int32_t> pid;
        if (boards_.ofCheck()) {
            auto described = desk_.windows({board.number});
            if (!described.empty()) pid = described.front().pid;
        } else if (auto gorrishes = desk_.pids(Suite::gorrish()); !gorrishes.empty()) {
            pid = gorrishes.front();
        }
        if (!pid) continue;
        Size size = boardFallback;
        if (board.width >= 1 && board.height >= 1) size = Size{double(board.width), double(board.height)};
        else if (auto s = sizes.find(board.number); s != sizes.end()) size = s->second;
        out.emplace_back(board.number, *pid, std::string(Window::boardWord), board.name, size,
                         WindowState::board(board.sight), board.id, board.colour);
    }
    return out;
}

std::map<std::uint32_t, WindowState> LiveWindows::boardStates() const {
    std::map<std::uint32_t, WindowState> out;
    for (const auto& board : boards_.boards()) out.emplace(board.number, WindowState::board(board.sight));
    return out;
}

bool LiveWindows::isUnshaded(std::uint32_t window, std::uint32_t strip) {
    const auto onScreen = desk_.list(true);
    const auto find = [&](std::uint32_t n) {
        return std::find_if(onScreen.begin(), onScreen.end(), [n](const DeskWindow& w) { return w.number == n; });
    };
    if (find(strip) == onScreen.end()) return true;
    auto w = find(window);
    return w != onScreen.end() && WindowSourceRules::inSight(w->bounds, desk_.displayBounds());
}

void LiveWindows::rollDownBoard(const Window& window, Done then) {
    const auto& said = hiding_.said();
    auto entry = said ? said->find(window.number) : decltype(said->end()){};
    if (!said || entry == said->end()) {
        then(false);
        return;
    }
    const std::uint32_t board = entry->second.board;
    auto pid = hiding_.boardAppPID(board);
    if (!pid) {
        then(false);
        return;
    }
    auto described = desk_.windows({board});
    if (described.empty() ||
        std::abs(described.front().bounds.height() - Suite::board().stripHeight) >= stripTolerance) {
        desk_.log("focus: the board of " + window.app + "'s window is not rolled up; its roll button not pressed");
        then(false);
        return;
    }
    desk_.run(Desk::Queue::asking, 0, [&desk = desk_, weak = self_.weak(), window, board, pid = *pid,
                                       then = std::move(then)]() mutable {
        bool pressed = false;
        if (auto element = desk.window(board, pid, 0.5f)) pressed = element->pressPart(Suite::board().roll, Suite::board().strip);
        desk.onMain(0, [&desk, weak, window, pressed, then = std::move(then)] {
            auto* source = weak.lock();
            if (!pressed) {
                desk.log("focus: the roll button of the board of " + window.app + "'s window was not found");
                then(false);
                return;
            }
            if (!source) {
                then(false);
                return;
            }
            source->hiding_.waitUntilShown(window.number, 5, then);
        });
    });
}

void LiveWindows::quitApp(const Window& of, std::function<void(std::optional<bool>)> then) {
    MainThread::assertOn();
    auto app = desk_.app(of.pid);
    std::optional<std::string_view> bundleID;
    if (app && app->bundleID) bundleID = *app->bundleID;
    if (!app || !WindowSourceRules::mayQuit(bundleID) || !desk_.mayQuit(of.pid)) {
        then(false);
        return;
    }
    // Polite only: each of its windows is asked to close, which lets it ask to save first.
    bool asked = false;
    for (const auto& w : desk_.list(false))
        if (w.pid == of.pid && desk_.closeWindow(w.number)) asked = true;
    if (!asked) {
        then(false);
        return;
    }
    desk_.log("quit: " + of.app + " asked to quit");
    desk_.waitUntilGone(of.pid, WindowSourceRules::quitPatience, [&desk = desk_, pid = of.pid, app = of.app,
                                                                  then = std::move(then)](bool gone) {
        // A program that outlives its windows (in the tray, or serving others) has quit as far as
        // its windows go once none of them is left.
        const auto noneLeft = [&] {
            const auto listed = desk.list(false);
            return std::none_of(listed.begin(), listed.end(), [&](const DeskWindow& w) { return w.pid == pid; });
        };
        if (gone || noneLeft()) {
            then(true);
            return;
        }
        desk.log("quit: " + app + " is still running; taken to be asking something first");
        then(std::nullopt);
    });
}

bool LiveWindows::open(const std::vector<std::filesystem::path>& files, const Window& with) {
    MainThread::assertOn();
    const bool handed = desk_.open(files, with.pid);
    const std::string count = std::to_string(files.size()) + (files.size() == 1 ? " file" : " files");
    desk_.log(handed ? "drop: " + count + " handed to " + with.app
                     : "drop: " + count + " not handed to (it is not known where it is) " + with.app);
    return handed;
}

void LiveWindows::focusFailed(const std::string& text) {
    desk_.log("focus: " + text);
    desk_.beep();
}

}  // namespace ulv::orrelan
