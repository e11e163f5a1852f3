// The user's input from anywhere on the desktop as typed inputs for the features: changes of the
// modifier keys, pointer moves, clicks and drags, key presses, and interruptions (sleep, the screen
// locking, the screen saver, another user's session). Every input carries the modifiers held, the
// gestures they ask at that moment, the pointer and, for key presses, the key code. A kind is
// watched only while somebody observes it.
#pragma once

#include "FeaturesSharedKit/Keys/KeyGesture.h"
#include "FeaturesSharedKit/Keys/KeyGestures.h"

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace ulv {

class Timer;

class InputWatch {
public:
    enum class Kind {
        keysChanged,
        moved,
        leftDown,
        leftDragged,
        leftUp,
        otherDown,     // the right button and the others, the wheel aside
        otherDragged,
        keyPressed,
        interrupted,   // no event: the computer going to sleep, the screen locking or its saver starting,
                       // the session passing to another user
    };
    static constexpr std::array<Kind, 9> allKinds{Kind::keysChanged, Kind::moved,     Kind::leftDown,
                                                  Kind::leftDragged, Kind::leftUp,    Kind::otherDown,
                                                  Kind::otherDragged, Kind::keyPressed, Kind::interrupted};

    struct Input {
        Kind kind = Kind::moved;
        Qt::KeyboardModifiers held;           // Shift, Control, Option and Command only
        std::unordered_set<KeyGesture> asked; // what `held` asks of the gestures at that moment
        Point pointer;                        // top-left coordinates of the whole desktop
        std::optional<std::uint16_t> keyCode; // the suite's key code of a key press
        bool reported = false;                // came through `report` rather than from the desktop
        friend bool operator==(const Input&, const Input&) = default;
    };

    // What the platform tells of one event; none for an interruption, which is no event.
    struct Event {
        Qt::KeyboardModifiers flags;
        std::optional<Point> pointer;
        std::optional<std::uint16_t> keyCode;
    };
    // Starts watching one kind, calling the handler on the main thread, until the subscription ends.
    using Source = std::function<Subscription(Kind, std::function<void(const std::optional<Event>&)>)>;

    // The modifiers and the pointer now, as the watch reads them when no event says.
    struct Now {
        std::function<Qt::KeyboardModifiers()> held;
        std::function<std::optional<Point>()> pointer;
    };

    // Main thread only. Becomes the gestures' onBegun handler (replacing any), so that a gesture begun
    // by its shortcut arrives as a change of the keys. The live source watches raw input on a
    // connection of its own and the session watch.
    explicit InputWatch(KeyGestures& gestures);
    InputWatch(KeyGestures& gestures, Source source, Now now);
    ~InputWatch();
    InputWatch(const InputWatch&) = delete;
    InputWatch& operator=(const InputWatch&) = delete;

    KeyGestures& gestures() const { return gestures_; }

    // Inputs of these kinds reach the handler, in the order observations were made, until the
    // subscription ends. The first observation of a kind starts watching it; the last to end stops.
    Subscription observe(const std::set<Kind>& kinds, std::function<void(const Input&)> handler);

    // Input the platform does not show the watch (clicks the tap kept, keys a hot key took).
    void report(Kind kind, Qt::KeyboardModifiers held, Point pointer, std::optional<std::uint16_t> keyCode);

    // The pretended keys while a pretence is on, else the modifiers held now.
    Qt::KeyboardModifiers heldNow() const;
    // The pointer now; the origin when it cannot be read.
    Point pointerNow() const;

    // Test hooks: act as if these keys were held (none ends it; it ends by itself after 20 s), and as
    // if a key was pressed with the keys held now.
    void pretend(std::optional<Qt::KeyboardModifiers> held);
    void pretendKeyPress(std::uint16_t keyCode);

    // The kinds being watched now.
    std::set<Kind> watching() const;

    static constexpr double pretenceLasts = 20;

private:
    struct Observation {
        std::set<Kind> kinds;
        std::function<void(const Input&)> handler;
        bool stopped = false;
    };

    void stop(const std::shared_ptr<Observation>& observation);
    void heard(Kind kind, const std::optional<Event>& event);
    void begunByShortcut();
    void deliver(const Input& input);

    KeyGestures& gestures_;
    Source source_;
    Now now_;
    std::vector<std::shared_ptr<Observation>> observations_;
    std::vector<std::pair<Kind, Subscription>> watching_;
    std::optional<Qt::KeyboardModifiers> pretended_;
    std::unique_ptr<Timer> pretenceEnds_;
    WeakSelf<InputWatch> self_{this};
};

}  // namespace ulv
