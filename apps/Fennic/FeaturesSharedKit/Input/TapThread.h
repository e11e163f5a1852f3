// A tap on the left button's clicks made with exactly a trigger's modifiers, on threads of its own
// and through a helper process that holds the grab, so that a feature sees such a click before any
// window does and either lets it go on to the window below or keeps it, with its drags and its
// release. Clicks without the trigger's modifiers are never taken at all.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Input/GrabHelper.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ulv {

class SerialQueue;

struct TapEvent {
    enum class Type {
        leftDown,
        leftUp,
        leftDragged,
        // The decision on a press came too late, or not at all, or the press reached this process
        // only after its deadline (it was stopped meanwhile) and was never decided: the press went on
        // to the window below when its deadline passed, so whatever was held for it is to be forgotten.
        disabledByTimeout,
    };
    Type type = Type::leftDown;
    Qt::KeyboardModifiers held;  // Shift, Control, Option and Command only
    Point location;              // top-left coordinates of the whole desktop
    std::int64_t clickCount = 0; // presses in a row at about one place, this one included
    std::int64_t number = 0;     // shared by a press, its drags and its release
    std::uint32_t time = 0;      // the X server's time stamp, in milliseconds

    friend bool operator==(const TapEvent&, const TapEvent&) = default;
};

enum class TapVerdict { pass, swallow };

class TapThread {
public:
    // Called on the tap thread, one event at a time. For a press the verdict decides: `pass` lets it
    // go on, `swallow` keeps it and its drags and release come here; for the others it is not used
    // (a kept press's drags and release never reach another window).
    using Handler = std::function<TapVerdict(const TapEvent&)>;

    // A press whose verdict has not come by then goes on to the window below, so that the pointer is
    // never left frozen by a slow decision. A press older than that by the X server's clock when it
    // gets here (this process was stopped meanwhile) has gone on already, and is never decided.
    static constexpr double decisionDeadline = Input::GrabHelper::decisionDeadline;
    // The program that holds the grab, found beside this one's executable: it answers any press this
    // process does not answer in time, whether it is slow, stopped, hung or gone.
    static constexpr const char* helperProgram = "TapHelper";
    // Presses closer in time and place than this count as one double (or triple) click.
    static constexpr double multiClickSeconds = 0.5;
    static constexpr double multiClickDistance = 4;

    explicit TapThread(std::string name);
    // Stops the tap and joins its threads; never from the handler.
    ~TapThread();
    TapThread(const TapThread&) = delete;
    TapThread& operator=(const TapThread&) = delete;

    const std::string& name() const { return name_; }
    // Any thread.
    bool isRunning() const;

    // Takes the left button's presses made with exactly `trigger`'s modifiers, whatever lock keys are
    // on. True when the tap runs after the call (also when it ran already, with its handler kept);
    // false without an X display, or when another program takes that combination already. With no
    // modifiers in `trigger` it runs but takes nothing; false too when its helper program cannot be
    // found or started. Any thread.
    bool start(Qt::KeyboardModifiers trigger, Handler handler);

    // Takes `trigger`'s presses from now on instead; when stopped, the trigger the next start takes.
    // False when another program takes that combination (the tap then takes nothing). Any thread,
    // the handler included.
    bool setTrigger(Qt::KeyboardModifiers trigger);
    Qt::KeyboardModifiers trigger() const;

    // Ends the tap and joins its threads, letting a held press go on. Safe when nothing runs; any
    // thread, the handler included (its own thread then ends when the tap is destroyed).
    void stop();

    // The X server never switches a grab off as a tap can be switched off, so there is nothing to
    // switch back on; kept so that the owner's recovery after a late press reads the same.
    void reenable() {}

    struct Run;

private:
    std::string name_;
    mutable std::mutex lock_;
    Qt::KeyboardModifiers trigger_;
    std::shared_ptr<Run> run_;
    // Made at each start: the handler's queue, and the reader of the X connection.
    std::unique_ptr<SerialQueue> callbacks_;
    std::unique_ptr<SerialQueue> reader_;
};

}  // namespace ulv
