// The wheel session's showing, turning, filtering, views and window events.
#include "OrrelanCore/Session/Session.h"

#include "CommonCore/Text/Graphemes.h"
#include "CommonCore/Text/UnicodeText.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_set>

namespace ulv {

namespace {

std::vector<std::uint32_t> numbers(const std::vector<Window>& windows) {
    std::vector<std::uint32_t> out;
    out.reserve(windows.size());
    for (const auto& w : windows) out.push_back(w.number);
    return out;
}

bool holds(const std::vector<Window>& windows, std::uint32_t number) {
    return std::any_of(windows.begin(), windows.end(), [&](const Window& w) { return w.number == number; });
}

}  // namespace

Mode firstModeWithWindows(const std::vector<Window>& windows) {
    for (Mode mode : allModes)
        if (std::any_of(windows.begin(), windows.end(), [&](const Window& w) { return Modes::has(mode, w); }))
            return mode;
    return Mode::all;
}

std::optional<Session> Session::create(std::vector<Window> windows, std::optional<std::uint32_t> inUse,
                                       Mode remembered, Mode windowsMode, const Scene& scene) {
    if (scene.held < 1 || scene.held % 2 == 0) return std::nullopt;
    std::erase_if(windows, [](const Window& w) { return w.state.kind() == WindowState::Case::outOfSight; });
    if (windows.empty()) return std::nullopt;
    Session session(std::move(windows), scene);
    if (session.has(remembered)) {
        session.mode_ = remembered;
    } else {
        session.mode_ = firstModeWithWindows(session.everything_);
        session.waitingMode_ = remembered;
    }
    if (remembered != Mode::boards)
        session.windowsMode_ = remembered;
    else
        session.windowsMode_ = windowsMode != Mode::boards ? windowsMode : Mode::all;
    session.reshow(std::nullopt, Fallback::first);
    if (inUse && session.count() >= 2 && session.shown_.front().number == *inUse) session.front_ = session.spun_ = 1;
    return session;
}

std::optional<Window> Session::frontWindow() const {
    if (front_ < 0 || front_ >= count()) return std::nullopt;
    return shown_[static_cast<std::size_t>(front_)];
}

std::optional<Belt> Session::belt() const {
    if (!usesRow()) return std::nullopt;
    return Belt::create(count(), scene_.held, spun_);
}

std::optional<int> Session::place(int card) const {
    if (card < 0 || card >= count()) return std::nullopt;
    if (auto b = belt()) return b->place(card);
    if (count() < scene_.wholeWheelFrom) return spun_ + around(card - front_);
    return card;
}

bool Session::has(Mode mode) const {
    return std::any_of(everything_.begin(), everything_.end(), [&](const Window& w) { return Modes::has(mode, w); });
}

FilterField Session::filterField() const {
    const bool boards = mode_ == Mode::boards;
    if (typed_.empty()) return FilterField("", 0, 0, boards);
    return FilterField(typed_, count(), static_cast<int>(matching(mode_, "").size()), boards);
}

std::vector<Window> Session::nearestFirst() const {
    std::vector<int> cards(shown_.size());
    std::iota(cards.begin(), cards.end(), 0);
    std::stable_sort(cards.begin(), cards.end(), [&](int a, int b) {
        return std::abs(around(a - front_)) < std::abs(around(b - front_));
    });
    std::vector<Window> out;
    out.reserve(cards.size());
    for (int card : cards) out.push_back(shown_[static_cast<std::size_t>(card)]);
    return out;
}

int Session::distance(int card) const {
    const int n = count();
    if (n == 0) return 0;
    if (usesRow() || n < scene_.wholeWheelFrom) return around(card - front_);
    const int d = card - front_;
    if (d > n / 2) return d - n;
    if (d < -(n / 2)) return d + n;
    return d;
}

std::vector<Window> Session::matching(Mode mode, std::string_view text) const {
    std::vector<Window> out;
    for (const auto& w : everything_)
        if (Modes::has(mode, w) && w.has(text)) out.push_back(w);
    return out;
}

bool Session::cardsAreCurrent() const { return numbers(matching(mode_, typed_)) == numbers(shown_); }

Session::Change Session::repaintOrReshow() {
    if (cardsAreCurrent()) return Change::repainted;
    reshow(std::nullopt, Fallback::first);
    return Change::reshown;
}

void Session::reshow(std::optional<std::uint32_t> without, Fallback otherwise) {
    std::optional<std::uint32_t> keeper;
    if (auto current = frontWindow(); current && current->number != without) keeper = current->number;

    shown_ = matching(mode_, typed_);
    if (shown_.empty()) {
        typed_.clear();
        shown_ = matching(mode_, "");
    }
    if (shown_.empty()) {
        const Mode next = mode_ == Mode::boards && has(windowsMode_) ? windowsMode_ : firstModeWithWindows(everything_);
        if (next != mode_ && !waitingMode_) waitingMode_ = mode_;
        mode_ = next;
        shown_ = matching(mode_, "");
    }
    if (shown_.empty()) {
        front_ = spun_ = 0;
        return;
    }

    auto kept = keeper ? std::find_if(shown_.begin(), shown_.end(), [&](const Window& w) { return w.number == *keeper; })
                       : shown_.end();
    if (kept != shown_.end())
        front_ = static_cast<int>(kept - shown_.begin());
    else if (otherwise == Fallback::first)
        front_ = 0;
    else
        front_ = std::clamp(front_, 0, count() - 1);
    spun_ = front_;
}

Session::Turn Session::turn(int cards) {
    waitingMode_.reset();
    Turn out;
    const int n = count();
    if (n == 0) return out;
    const long long steps = cards < 0 ? -static_cast<long long>(cards) : cards;

    if (auto b = belt()) {
        if (cards == 0) return out;
        const int d = cards > 0 ? 1 : -1;
        for (long long i = 0; i < steps; ++i) out.exchanges.push_back(b->exchange(d));
        spun_ = b->spun();
        front_ = Belt::wrap(spun_, n);
        out.flying = steps == 1;
        if (steps >= 3) out.swing = scene_.longTurnSwing * d;
        return out;
    }

    std::vector<std::optional<int>> before;
    before.reserve(shown_.size());
    for (int i = 0; i < n; ++i) before.push_back(place(i));
    spun_ += cards;
    front_ = Belt::wrap(front_ + cards, n);
    if (n < scene_.wholeWheelFrom) {
        for (int i = 0; i < n; ++i) {
            const auto now = place(i);
            if (now && before[static_cast<std::size_t>(i)] && *now != *before[static_cast<std::size_t>(i)])
                out.wrapping.push_back(Wrap{i, *before[static_cast<std::size_t>(i)], *now});
        }
    }
    return out;
}

bool Session::type(std::string_view text) {
    if (matching(mode_, text).empty()) return false;
    waitingMode_.reset();
    typed_ = text;
    reshow(std::nullopt, Fallback::first);
    return true;
}

bool Session::typeLetter(std::string_view letter) { return type(typed_ + std::string(letter)); }

bool Session::deleteLetter() {
    if (typed_.empty()) return false;
    const auto starts = Graphemes::starts(typed_);
    return type(std::string_view(typed_).substr(0, starts.back()));
}

bool Session::escape() {
    if (typed_.empty()) return false;
    return type("");
}

Session::Switched Session::setMode(Mode mode) {
    waitingMode_.reset();
    Mode target = mode;
    if (mode == Mode::boards && mode_ == Mode::boards) {
        if (has(windowsMode_)) {
            target = windowsMode_;
        } else {
            std::vector<Window> windows;
            std::copy_if(everything_.begin(), everything_.end(), std::back_inserter(windows),
                         [](const Window& w) { return !w.state.isBoard(); });
            target = firstModeWithWindows(windows);
            if (!has(target)) return Switched::unchanged;
        }
    }
    if (target == mode_) return Switched::unchanged;
    if (!has(target)) return Switched::refused;
    mode_ = target;
    if (target != Mode::boards) windowsMode_ = target;
    reshow(std::nullopt, Fallback::samePlace);
    return Switched::changed;
}

Session::Change Session::closed(std::uint32_t number) {
    std::erase_if(everything_, [&](const Window& w) { return w.number == number; });
    if (everything_.empty()) {
        shown_.clear();
        front_ = spun_ = 0;
        return Change::ended;
    }
    reshow(number, Fallback::samePlace);
    return Change::reshown;
}

Session::Change Session::quit(const Window& appOf) {
    std::optional<std::uint32_t> noted;
    if (auto current = frontWindow()) noted = current->number;
    std::erase_if(everything_, [&](const Window& w) {
        return w.pid == appOf.pid && UnicodeText::canonicallyEqual(w.app, appOf.app);
    });
    if (everything_.empty()) {
        shown_.clear();
        front_ = spun_ = 0;
        return Change::ended;
    }
    const bool went = noted && !holds(everything_, *noted);
    reshow(went ? noted : std::nullopt, Fallback::samePlace);
    return Change::reshown;
}

Session::Change Session::changed(std::uint32_t number, const WindowState& state) {
    if (state.kind() == WindowState::Case::outOfSight) return closed(number);
    if (!holds(everything_, number)) return Change::none;
    for (auto* list : {&everything_, &shown_})
        for (auto& w : *list)
            if (w.number == number) w.state = state;
    // In the all view a window stays a card whatever state it is put in, so only its look changes.
    if (mode_ == Mode::all && cardsAreCurrent()) return Change::repainted;
    reshow(number, Fallback::samePlace);
    return Change::reshown;
}

Session::Change Session::retitle(const std::unordered_map<std::uint32_t, std::string>& titles) {
    if (everything_.empty()) return Change::none;
    bool differed = false;
    for (auto& w : everything_) {
        auto it = titles.find(w.number);
        if (it != titles.end() && !UnicodeText::canonicallyEqual(it->second, w.title)) {
            w.title = it->second;
            differed = true;
        }
    }
    if (!differed) return Change::none;
    for (auto& w : shown_)
        if (auto it = titles.find(w.number); it != titles.end()) w.title = it->second;
    return repaintOrReshow();
}

Session::Change Session::add(const std::vector<Window>& windows,
                             const std::function<std::vector<Window>(std::vector<Window>)>& inOrder) {
    std::unordered_set<std::uint32_t> known;
    for (const auto& w : everything_) known.insert(w.number);
    std::vector<Window> fresh;
    for (const auto& w : windows)
        if (w.state.kind() != WindowState::Case::outOfSight && known.insert(w.number).second) fresh.push_back(w);
    if (fresh.empty()) return Change::none;
    if (inOrder) everything_ = inOrder(std::move(everything_));
    everything_.insert(everything_.end(), fresh.begin(), fresh.end());
    if (waitingMode_ && has(*waitingMode_)) {
        mode_ = *waitingMode_;
        waitingMode_.reset();
        reshow(std::nullopt, Fallback::first);
        return Change::reshown;
    }
    return repaintOrReshow();
}

}  // namespace ulv
