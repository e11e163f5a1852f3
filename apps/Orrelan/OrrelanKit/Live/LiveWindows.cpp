// Which windows there are at an opening: from the window list alone, so that the wheel opens at
// once, with rolled-up windows standing where their strips stand, windows hidden by boards, parked
// and minimized ones, then the boards; the slow accessibility looks for minimized windows and
// missing titles run on the desk's queues.
#include "OrrelanKit/Live/LiveWindows.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>
#include <iterator>

namespace ulv::orrelan {

namespace {

// Messaging time-outs of the looks, and the size of a window found whose size cannot be read.
constexpr float dockLookTimeout = 0.3f;
constexpr float titleTimeout = 0.2f;
constexpr Size unknownSize{1200, 800};

template <class T, class Key>
std::map<std::uint32_t, T> byNumber(const std::vector<T>& items, Key key) {
    std::map<std::uint32_t, T> out;
    for (const T& item : items) out.emplace(key(item), item);  // the first of a number stays
    return out;
}

}  // namespace

struct LiveWindows::Look {
    int opening = 0;
    std::function<void(std::vector<Window>)> then;
};

LiveWindows::LiveWindows(Desk& desk, std::optional<std::string> fennic)
    : desk_(desk),
      shading_(false, desk, [this](std::uint32_t window, std::uint32_t strip) { return isUnshaded(window, strip); },
               std::move(fennic)),
      hiding_(false, desk),
      boards_(false, desk) {
    MainThread::assertOn();
    appsHeard_ = desk_.hearApps([weak = self_.weak()](std::int32_t pid, bool active) {
        auto* source = weak.lock();
        if (!source) return;
        if (active) {
            ++source->activationsHeard_;
            source->lastActivated_ = pid;
        }
        source->appActivated(pid);
    });
}

void LiveWindows::start() {
    MainThread::assertOn();
    shading_.start();
    hiding_.start();
    boards_.start();
}

bool LiveWindows::canShade() const { return shading_.takesRequests() && !desk_.pids(shading_.fennic()).empty(); }

std::vector<Window> LiveWindows::inFocusOrder(std::vector<Window> windows) const {
    return history_.inOrder(std::move(windows), &Window::number);
}

std::vector<Window> LiveWindows::listWindows() {
    MainThread::assertOn();
    ++*opening_;
    icons_.clear();
    if (!keepingPixels_) keepingPixels_ = desk_.keepWindowPixels();

    // The apps made active before the shortcut was pressed count, though the main loop may come to
    // the shortcut first.
    desk_.hearAppsNow();
    // One read of the whole list: on X11 the windows on screen are those of it that say so, as the
    // window list itself tells them. The active window comes with it.
    const Desk::Listing listing = desk_.listing();
    const std::vector<DeskWindow>& whole = listing.windows;
    std::vector<DeskWindow> onScreen;
    std::copy_if(whole.begin(), whole.end(), std::back_inserter(onScreen), [](const DeskWindow& w) { return w.onScreen; });
    const auto fennics = desk_.pids(shading_.fennic());
    std::set<std::uint32_t> strips;
    for (const auto& w : onScreen)
        if (std::find(fennics.begin(), fennics.end(), w.pid) != fennics.end()) strips.insert(w.number);
    const auto rolledUp = WindowSourceRules::standing(shading_.said(), strips);
    const auto shown = byNumber(onScreen, [](const DeskWindow& w) { return w.number; });
    std::vector<std::uint32_t> rolledUpNumbers;
    for (const auto& [window, strip] : rolledUp) rolledUpNumbers.push_back(window);
    const auto parked = byNumber(desk_.windows(rolledUpNumbers), [](const DeskWindow& w) { return w.number; });

    std::set<std::int32_t> pids;
    for (const auto& w : onScreen) pids.insert(w.pid);
    for (const auto& [n, w] : parked) pids.insert(w.pid);
    const auto owner = owners(pids);
    const auto ownerOf = [&](std::int32_t pid) {
        auto it = owner.find(pid);
        return it == owner.end() ? WindowSourceRules::Owner::never : it->second;
    };
    const auto gorrishes = desk_.pids(Suite::gorrish());
    const auto pinned = WindowSourceRules::pinned(
        hiding_.said(), gorrishes.empty() ? std::nullopt : std::optional<std::int32_t>(gorrishes.front()),
        [&](std::uint32_t n) -> std::optional<std::int32_t> {
            auto it = shown.find(n);
            if (it == shown.end()) return std::nullopt;
            return it->second.pid;
        });
    const auto pinnedOf = [&](std::uint32_t n) -> std::optional<BoardHidingNotice::Hidden> {
        auto it = pinned.find(n);
        if (it == pinned.end()) return std::nullopt;
        return it->second;
    };
    const auto displays = desk_.displayBounds();

    std::vector<std::uint32_t> order;
    for (const auto& w : onScreen) order.push_back(w.number);
    std::vector<Window> listed;
    for (const auto& place : WindowSourceRules::inStripsPlaces(order, rolledUp)) {
        if (!place.shaded) {
            auto it = shown.find(place.number);
            if (it == shown.end()) continue;
            const DeskWindow& w = it->second;
            if (!WindowSourceRules::isOrdinary(static_cast<int>(w.layer), w.alpha, w.bounds.size)) continue;
            if (!WindowSourceRules::shows(ownerOf(w.pid), std::nullopt)) continue;
            auto state = WindowSourceRules::state(false, false, WindowSourceRules::sight(w.bounds, displays), pinnedOf(w.number));
            if (!state) continue;
            listed.emplace_back(w.number, w.pid, w.app, w.title, w.bounds.size, *state);
        } else {
            auto self = parked.find(place.number);
            auto strip = rolledUp.find(place.number);
            if (self == parked.end() || strip == rolledUp.end()) continue;
            auto stripShown = shown.find(strip->second);
            if (stripShown == shown.end()) continue;
            const DeskWindow& w = self->second;
            if (!WindowSourceRules::shows(ownerOf(w.pid), std::nullopt)) continue;
            auto state = WindowSourceRules::state(true, false, WindowSourceRules::sight(stripShown->second.bounds, displays),
                                            pinnedOf(w.number));
            if (!state) continue;
            listed.emplace_back(w.number, w.pid, w.app, w.title, w.bounds.size, *state);
        }
    }
    shadedListed_.clear();
    for (const auto& w : listed)
        if (w.state.kind() == WindowState::Case::shaded) shadedListed_.insert(w.number);

    std::vector<std::uint32_t> wholeNumbers;
    for (const auto& w : whole) wholeNumbers.push_back(w.number);
    history_.seen(wholeNumbers, true);
    history_.seen(order, false);

    inUse_.reset();
    // The app in front is the active window's, which the list has read already when it lists it.
    std::optional<std::int32_t> front;
    if (listing.active)
        if (auto it = std::find_if(whole.begin(), whole.end(), [&](const DeskWindow& w) { return w.number == *listing.active; });
            it != whole.end())
            front = it->pid;
    if (!front) front = desk_.frontmost();
    if (front)
        if (auto n = frontWindow(*front, onScreen)) {
            inUse_ = n;
            history_.used(*n);
        }

    std::set<std::uint32_t> offScreen;
    for (const auto& w : whole)
        if (!shown.contains(w.number)) offScreen.insert(w.number);
    std::erase_if(knownInDock_, [&](const auto& entry) { return !offScreen.contains(entry.first); });
    std::set<std::uint32_t> listedNumbers;
    for (const auto& w : listed) listedNumbers.insert(w.number);
    for (const auto& [n, w] : knownInDock_)  // by number, ascending
        if (!listedNumbers.contains(n)) listed.push_back(w);

    std::map<std::uint32_t, Size> sizes;
    for (const auto& w : whole) sizes.emplace(w.number, w.bounds.size);
    std::erase_if(lastPictured_, [&](std::uint32_t window) {
        if (sizes.contains(window)) return false;
        lastPictures_.forget(window);
        return true;
    });
    std::vector<Window> result = inFocusOrder(std::move(listed));
    for (auto& board : boardWindows(sizes)) result.push_back(std::move(board));
    return result;
}

void LiveWindows::appActivated(std::int32_t pid) {
    MainThread::assertOn();
    if (pid == desk_.ownPID()) return;
    const auto onScreen = desk_.list(true);
    std::vector<std::uint32_t> numbers;
    for (const auto& w : onScreen) numbers.push_back(w.number);
    history_.seen(numbers, false);
    if (auto n = frontWindow(pid, onScreen)) history_.used(*n);
}

void LiveWindows::lookInDock(std::function<void(std::vector<Window>)> then) {
    MainThread::assertOn();
    auto look = std::make_shared<Look>(Look{*opening_, std::move(then)});
    if (looking_) {
        // Showings follow each other faster than a look may take: one waits, the newest, and the
        // one it replaces ends finding nothing, so that whoever waits for it is told.
        if (auto replaced = std::exchange(lookAsked_, std::move(look))) foundNothing(std::move(replaced));
        return;
    }
    runLook(std::move(look));
}

void LiveWindows::lookEnded() {
    looking_ = false;
    auto asked = std::exchange(lookAsked_, nullptr);
    if (!asked) return;
    // A look asked for an opening that is over is not worth its time; it ends finding nothing.
    if (asked->opening == *opening_)
        runLook(std::move(asked));
    else
        foundNothing(std::move(asked));
}

void LiveWindows::foundNothing(std::shared_ptr<Look> look) {
    desk_.onMain(0, [look = std::move(look)] { look->then({}); });
}

void LiveWindows::runLook(std::shared_ptr<Look> look) {
    looking_ = true;
    std::vector<DeskWindow> candidates;
    for (auto& w : desk_.list(false))
        if (w.layer == 0) candidates.push_back(std::move(w));
    std::set<std::int32_t> pids;
    for (const auto& w : candidates) pids.insert(w.pid);
    const auto owner = owners(pids);
    std::map<std::uint32_t, Size> sizesOnScreen;
    for (const auto& w : candidates)
        if (w.onScreen) sizesOnScreen.emplace(w.number, w.bounds.size);

    struct Asked {
        std::int32_t pid;
        std::string name;
        bool settingsOnly;
    };
    std::vector<Asked> apps;
    std::optional<std::set<std::int32_t>> inTaskbar;  // read once, when an app may need it
    for (const auto& w : candidates) {
        if (std::any_of(apps.begin(), apps.end(), [&](const Asked& a) { return a.pid == w.pid; })) continue;
        auto o = owner.find(w.pid);
        if (o == owner.end()) continue;
        if (o->second == WindowSourceRules::Owner::anyone) {
            // Asked only while it runs and the taskbar shows it.
            if (w.onScreen || !desk_.app(w.pid)) continue;
            if (!inTaskbar) inTaskbar = desk_.inTaskbar();
            if (!inTaskbar->contains(w.pid)) continue;
            apps.push_back({w.pid, w.app, false});
        } else if (o->second == WindowSourceRules::Owner::settingsOnly) {
            apps.push_back({w.pid, w.app, true});
        }
    }
    std::stable_sort(apps.begin(), apps.end(), [](const Asked& a, const Asked& b) { return a.name < b.name; });

    std::set<std::uint32_t> skip = shadedListed_;
    if (!desk_.pids(shading_.fennic()).empty() && shading_.said())
        for (const auto& [n, strip] : *shading_.said()) skip.insert(n);
    const auto gorrishes = desk_.pids(Suite::gorrish());
    const auto pinned = WindowSourceRules::pinned(
        hiding_.said(), gorrishes.empty() ? std::nullopt : std::optional<std::int32_t>(gorrishes.front()),
        [&](std::uint32_t n) -> std::optional<std::int32_t> {
            for (const auto& w : candidates)
                if (w.number == n) return w.pid;
            return std::nullopt;
        });

    desk_.run(Desk::Queue::searching, 0, [&desk = desk_, weak = self_.weak(), look, apps, skip, pinned, sizesOnScreen] {
        std::vector<Window> found;
        for (const Asked& a : apps) {
            auto windows = desk.appWindows(a.pid, dockLookTimeout);
            if (!windows) continue;
            for (const auto& w : *windows) {
                auto n = w->number();
                if (!n) continue;
                auto pin = pinned.find(*n);
                if (skip.contains(*n) && pin == pinned.end()) continue;
                const auto owner = a.settingsOnly ? WindowSourceRules::Owner::settingsOnly : WindowSourceRules::Owner::anyone;
                const bool isSettings = w->text("AXIdentifier") == std::optional<std::string>(Suite::settingsWindowIdentifier);
                if (!WindowSourceRules::shows(owner, isSettings)) continue;
                const bool minimized = w->minimized();
                if (!minimized && !(a.settingsOnly && sizesOnScreen.contains(*n))) continue;
                Size size = unknownSize;
                if (auto s = sizesOnScreen.find(*n); s != sizesOnScreen.end()) size = s->second;
                else if (auto own = w->size()) size = *own;
                if (size.width < WindowSourceRules::smallest.width || size.height < WindowSourceRules::smallest.height) continue;
                auto state = WindowSourceRules::state(false, minimized, true,
                                                pin == pinned.end() ? std::nullopt
                                                                    : std::optional<BoardHidingNotice::Hidden>(pin->second));
                found.emplace_back(*n, a.pid, a.name, w->text("AXTitle").value_or(""), size,
                                   state.value_or(WindowState::onScreen()));
            }
        }
        desk.onMain(0, [weak, look, found = std::move(found)] {
            if (auto* source = weak.lock()) {
                source->knownInDock_.clear();
                for (const auto& w : found)
                    if (w.state.kind() == WindowState::Case::inDock) source->knownInDock_.emplace(w.number, w);
            }
            look->then(found);
            if (auto* source = weak.lock()) source->lookEnded();
        });
    });
}

void LiveWindows::titles(const std::vector<Window>& of, std::function<void(std::map<std::uint32_t, std::string>)> then) {
    MainThread::assertOn();
    std::map<std::int32_t, std::set<std::uint32_t>> wanted;
    for (const auto& w : of)
        if (w.title.empty() && !w.state.isBoard()) wanted[w.pid].insert(w.number);
    if (wanted.empty()) return;
    desk_.run(Desk::Queue::titling, 0, [&desk = desk_, wanted, then = std::move(then)]() mutable {
        std::map<std::uint32_t, std::string> found;
        for (const auto& [pid, numbers] : wanted) {
            auto windows = desk.appWindows(pid, titleTimeout);
            if (!windows) continue;
            for (const auto& w : *windows) {
                auto n = w->number();
                if (!n || !numbers.contains(*n)) continue;
                if (auto title = w->text("AXTitle"); title && !title->empty()) found[*n] = *title;
            }
        }
        desk.onMain(0, [then = std::move(then), found = std::move(found)] { then(found); });
    });
}

std::optional<QImage> LiveWindows::icon(const Window& of) {
    MainThread::assertOn();
    if (auto it = icons_.find(of.pid); it != icons_.end()) return it->second;
    if (!desk_.app(of.pid)) return std::nullopt;
    auto image = desk_.icon(of.number, of.pid);
    icons_[of.pid] = image;
    return image;
}

}  // namespace ulv::orrelan
