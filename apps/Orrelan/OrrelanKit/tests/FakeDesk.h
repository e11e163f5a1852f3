// The desk of the module's unit tests: a clock that moves only when told, a bus that carries only
// what the test delivers, and a desktop made of the windows and apps the test lays out.
#pragma once

#include "OrrelanKit/Desk/Desk.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv::orrelan::test {

// A window of another app whose answers the test sets; what was done to it is counted.
class FakeAppWindow final : public AppWindow {
public:
    std::optional<std::uint32_t> id;
    std::map<std::string, std::string, std::less<>> texts;
    bool isMinimized = false;
    std::optional<Size> ownSize;
    bool sheet = false;
    Press press = Press::pressed;
    std::optional<Rect> ownFrame;
    std::vector<std::string> parts;  // the identifiers it publishes
    std::vector<std::string> pressed;
    int broughtForward = 0;

    std::optional<std::uint32_t> number() const override { return id; }
    std::optional<std::string> text(std::string_view attribute) const override {
        auto it = texts.find(attribute);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool minimized() const override { return isMinimized; }
    std::optional<Size> size() const override { return ownSize; }
    bool hasSheet() const override { return sheet; }
    Press pressClose() override { return press; }
    bool setMinimized(bool to) override {
        isMinimized = to;
        return true;
    }
    std::optional<Rect> frame() const override { return ownFrame; }
    void setFrame(std::optional<Size> s, std::optional<Point> p) override {
        if (!ownFrame) return;
        if (s) ownFrame->size = *s;
        if (p) ownFrame->origin = *p;
    }
    void bringForward() override { ++broughtForward; }
    bool pressPart(std::string_view sought, std::optional<std::string_view>) override {
        if (std::find(parts.begin(), parts.end(), sought) == parts.end()) return false;
        pressed.emplace_back(sought);
        return true;
    }
};

class FakeDesk final : public Desk {
public:
    struct Later {
        double due = 0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    // Runs what is due up to `seconds` from now, in time order, then sets the clock there.
    void advance(double seconds) {
        const double until = now + seconds;
        for (;;) {
            auto next = std::min_element(later.begin(), later.end(), [](const Later& a, const Later& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == later.end() || next->due > until) break;
            now = std::max(now, next->due);
            auto work = std::move(next->work);
            later.erase(next);
            work();
        }
        now = until;
    }
    // Runs the one job due first, if one is due now: what a queue does between two of its turns.
    bool step() {
        auto next = std::min_element(later.begin(), later.end(), [](const Later& a, const Later& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == later.end() || next->due > now) return false;
        auto work = std::move(next->work);
        later.erase(next);
        work();
        return true;
    }
    void deliver(const std::string& name, const std::optional<std::string>& text) {
        auto handlers = observers[name];
        for (auto& h : handlers) h(text);
    }

    void run(Queue, double after, std::function<void()> work) override { onMain(after, std::move(work)); }
    void onMain(double after, std::function<void()> work) override {
        later.push_back(Later{now + std::max(after, 0.0), order++, std::move(work)});
    }
    std::vector<DeskWindow> windows(const std::vector<std::uint32_t>& numbers) override {
        std::vector<DeskWindow> out;
        for (auto n : numbers)
            for (const auto& w : all)
                if (w.number == n) {
                    out.push_back(w);
                    break;
                }
        return out;
    }
    std::vector<DeskWindow> list(bool onScreenOnly) override {
        if (!onScreenOnly) return all;
        std::vector<DeskWindow> out;
        for (const auto& w : all)
            if (w.onScreen) out.push_back(w);
        return out;
    }
    // The active window stays unknown: the source asks frontmost() for the app in front.
    Listing listing() override { return Listing{list(false), std::nullopt}; }
    std::vector<DeskWindow> wholeList() override { return all; }
    std::vector<std::int32_t> pids(std::string_view bundleID) override {
        std::vector<std::int32_t> out;
        for (const auto& a : apps)
            if (a.bundleID == bundleID) out.push_back(a.pid);
        return out;
    }
    std::optional<App> app(std::int32_t pid) override {
        for (const auto& a : apps)
            if (a.pid == pid) return a;
        return std::nullopt;
    }
    std::set<std::int32_t> inTaskbar() override {
        std::set<std::int32_t> shown;
        for (const auto& w : all)
            if (!offTaskbar.contains(w.pid)) shown.insert(w.pid);
        return shown;
    }
    std::optional<std::int32_t> frontmost() override { return front; }
    std::int32_t ownPID() const override { return own; }
    std::vector<Rect> screens() override { return displays; }
    std::vector<Rect> displayBounds() override { return displays; }
    std::optional<std::vector<std::shared_ptr<AppWindow>>> appWindows(std::int32_t pid, float) override {
        appsAsked.push_back(pid);
        auto it = appsWindows.find(pid);
        if (it == appsWindows.end()) return std::nullopt;
        return it->second;
    }
    std::shared_ptr<AppWindow> window(std::uint32_t number, std::int32_t pid, float) override {
        for (const auto& w : all)
            if (w.number == number && w.pid == pid) return elements.contains(number) ? elements[number] : nullptr;
        return nullptr;
    }
    std::optional<QImage> icon(std::uint32_t, std::int32_t) override { return std::nullopt; }
    bool mayQuit(std::int32_t pid) override { return !neverQuit.contains(pid); }
    bool closeWindow(std::uint32_t number) override {
        closed.push_back(number);
        return true;
    }
    void activate(std::int32_t pid) override { activated.push_back(pid); }
    Subscription keepWindowPixels() override {
        ++keeping;
        return Subscription([this] { --keeping; });
    }
    std::variant<QImage, std::string> capture(std::uint32_t window, int, int) override {
        if (auto it = pixels.find(window); it != pixels.end()) return it->second;
        return std::string("no pixels here");
    }
    std::optional<std::variant<QImage, std::string>> captureBoard(std::uint32_t board, const std::vector<std::uint32_t>& holds,
                                                                  int, int) override {
        boardsCaptured.emplace_back(board, holds);
        return boardCapture;
    }
    bool open(const std::vector<std::filesystem::path>&, std::int32_t pid) override { return takesFiles.contains(pid); }
    void waitUntilGone(std::int32_t, double seconds, std::function<void(bool)> then) override {
        onMain(seconds, [then = std::move(then)] { then(false); });
    }
    Subscription hearApps(std::function<void(std::int32_t, bool)> handler) override {
        appsHandler = std::move(handler);
        return Subscription([this] { appsHandler = nullptr; });
    }
    void hearAppsNow() override {
        for (auto [pid, active] : std::exchange(appsTold, {}))
            if (appsHandler) appsHandler(pid, active);
    }
    void post(const std::string& name, const std::optional<std::string>& text) override { posted.emplace_back(name, text); }
    Subscription observe(const std::string& name, std::function<void(std::optional<std::string>)> handler) override {
        observers[name].push_back(std::move(handler));
        return Subscription([this, name] { observers.erase(name); });
    }
    void log(const std::string& line) override { lines.push_back(line); }
    void logPrivately(const std::string& line) override { lines.push_back("<private> " + line); }
    void beep() override { ++beeps; }

    double now = 0;
    std::uint64_t order = 0;
    std::vector<Later> later;
    std::map<std::string, std::vector<std::function<void(std::optional<std::string>)>>> observers;
    std::vector<std::pair<std::string, std::optional<std::string>>> posted;
    std::vector<std::string> lines;
    int beeps = 0;
    int keeping = 0;
    std::vector<DeskWindow> all;  // front to back
    std::map<std::uint32_t, std::shared_ptr<AppWindow>> elements;
    std::map<std::int32_t, std::vector<std::shared_ptr<AppWindow>>> appsWindows;  // none: the app does not answer
    std::set<std::int32_t> neverQuit, takesFiles;
    std::set<std::int32_t> offTaskbar;  // apps whose windows all skip the taskbar
    std::vector<std::int32_t> appsAsked;  // whose windows were asked for, in order
    std::vector<std::uint32_t> closed;
    std::map<std::uint32_t, QImage> pixels;  // what a window's capture finds
    std::optional<std::variant<QImage, std::string>> boardCapture;  // what a board's capture gives
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> boardsCaptured;
    std::vector<std::int32_t> activated;
    std::vector<App> apps;
    std::optional<std::int32_t> front;
    // What the system has told of apps becoming active (true) or not, that the main loop has not
    // come to yet: heard at the source's next hearAppsNow().
    std::vector<std::pair<std::int32_t, bool>> appsTold;
    std::function<void(std::int32_t, bool)> appsHandler;
    std::int32_t own = 1;
    std::vector<Rect> displays{Rect(0, 0, 1920, 1080)};
};

}  // namespace ulv::orrelan::test
