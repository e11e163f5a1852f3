// One showing of the wheel, from the press of its shortcut until it closes: its windows, the view,
// the typed filter, the card in front and how far the wheel has turned. A plain value; every
// change reports what it changed so that the caller redraws no more than it must.
#pragma once

#include "OrrelanCore/Layout/Scene.h"
#include "OrrelanCore/Session/Belt.h"
#include "OrrelanCore/Session/FilterField.h"
#include "OrrelanCore/Windows/Mode.h"
#include "OrrelanCore/Windows/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ulv {

// Cards are named by their index in `shown()`, 0 the most recently used. A place is an unbounded
// position on the wheel; the front card stands at place `spun()`. With more cards than the scene's
// `held` the wheel is a belt with a row of waiting cards; from `wholeWheelFrom` up to `held` cards
// the ring is whole and card i stands at place i; with fewer the cards form an arc centred on the
// front card.
class Session {
public:
    // Where the front goes when the card in front is no longer shown.
    enum class Fallback { first, samePlace };

    // A card that crosses from one end of the arc to the other.
    struct Wrap {
        int index = 0;
        int from = 0;
        int to = 0;
        friend bool operator==(const Wrap&, const Wrap&) = default;
    };

    struct Turn {
        std::vector<Belt::Exchange> exchanges;
        bool flying = false;
        std::optional<double> swing;
        std::vector<Wrap> wrapping;
        friend bool operator==(const Turn&, const Turn&) = default;
    };

    enum class Switched { unchanged, refused, changed };

    enum class Change {
        none,       // nothing the wheel shows changed
        repainted,  // same cards, order and front; a title or state changed
        reshown,    // cards, order or front changed and `spun` was reset: lay the wheel out anew
        ended,      // no window is left: close the wheel
    };

    // The showing of `windows` (most recently used first), without the out-of-sight ones; none when
    // no window is left. `remembered` and `windowsMode` are what the wheel stored when it last
    // closed; `inUse` is the window the user is in, when known: when it is the first card, the
    // wheel opens one step further, on the window used before it. A scene whose `held` is not odd
    // and positive is refused.
    static std::optional<Session> create(std::vector<Window> windows, std::optional<std::uint32_t> inUse,
                                         Mode remembered = Mode::all, Mode windowsMode = Mode::all,
                                         const Scene& scene = Scene::standard());

    const std::vector<Window>& everything() const { return everything_; }
    const std::vector<Window>& shown() const { return shown_; }
    const std::string& typed() const { return typed_; }
    Mode mode() const { return mode_; }
    Mode windowsMode() const { return windowsMode_; }
    int front() const { return front_; }
    int spun() const { return spun_; }
    std::optional<Mode> waitingMode() const { return waitingMode_; }
    const Scene& scene() const { return scene_; }

    // The card in front; none once no card is shown.
    std::optional<Window> frontWindow() const;
    // The mode to store when the wheel closes: the one still waited for, else the one shown.
    Mode modeToRemember() const { return waitingMode_.value_or(mode_); }
    // Waiting cards lie in a row.
    bool usesRow() const { return count() > scene_.held; }
    bool isWholeWheel() const { return count() > scene_.held || count() >= scene_.wholeWheelFrom; }
    // The belt while the cards outnumber the ring's places.
    std::optional<Belt> belt() const;
    // The card's place; none for a card that waits in the row or is no card.
    std::optional<int> place(int card) const;
    // Whether any window of the showing belongs to the mode.
    bool has(Mode mode) const;
    FilterField filterField() const;
    // The cards by their distance from the front card, ties to the lower index.
    std::vector<Window> nearestFirst() const;
    // The signed number of cards from the front card to the card (positive forward).
    int distance(int card) const;

    // Recomputes the cards, the front and `spun`; the front card stays in front unless it is
    // `without` or no longer shown, when `otherwise` decides.
    void reshow(std::optional<std::uint32_t> without, Fallback otherwise);

    // Turns by `cards`, positive forward.
    Turn turn(int cards);

    // Filters by `text`; false, changing nothing, when no window of the view matches it.
    bool type(std::string_view text);
    // Filters by the typed text followed by `letter`.
    bool typeLetter(std::string_view letter);
    // Removes the last character the user sees from the filter; false when nothing is typed.
    bool deleteLetter();
    // Clears the filter; false when nothing is typed, and the caller closes the wheel.
    bool escape();
    // The user acted on a window: the mode waited for is given up.
    void userActed() { waitingMode_.reset(); }

    // Switches the view; the boards command toggles between the boards and the last window view.
    Switched setMode(Mode mode);

    // Window events while the wheel shows.
    Change closed(std::uint32_t number);
    Change quit(const Window& appOf);
    Change changed(std::uint32_t number, const WindowState& state);
    Change retitle(const std::unordered_map<std::uint32_t, std::string>& titles);
    // Adds windows found after the wheel opened; `inOrder` orders the windows already there (the
    // source's focus order).
    Change add(const std::vector<Window>& windows,
               const std::function<std::vector<Window>(std::vector<Window>)>& inOrder = {});

private:
    Session(std::vector<Window> everything, const Scene& scene) : everything_(std::move(everything)), scene_(scene) {}

    int count() const { return static_cast<int>(shown_.size()); }
    int around(int value) const { return Belt::around(value, count()); }
    // The windows of the showing that the mode has and that match `text`.
    std::vector<Window> matching(Mode mode, std::string_view text) const;
    // Whether the cards are exactly the windows that match the filter and the mode, in order.
    bool cardsAreCurrent() const;
    // Repaint when the cards still stand, else re-show with the first card in front.
    Change repaintOrReshow();

    std::vector<Window> everything_;
    std::vector<Window> shown_;
    std::string typed_;
    Mode mode_ = Mode::all;
    Mode windowsMode_ = Mode::all;
    int front_ = 0;
    int spun_ = 0;
    std::optional<Mode> waitingMode_;
    Scene scene_;
};

// The first of all, desktop, dock and boards that has one of the windows; all when none has.
Mode firstModeWithWindows(const std::vector<Window>& windows);

}  // namespace ulv
