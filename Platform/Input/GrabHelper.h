// A synchronous button grab held by a small process of its own for a program that decides what
// becomes of each press it freezes. The server leaves the whole desktop's pointer frozen until the
// grabbing client answers a press, so the client that grabs must always answer in time: a program
// can be stopped (a signal, a terminal's Ctrl+Z, a debugger), hang or die while a press waits on it.
// The helper, in a session of its own, answers for it: it hands each press over, and replays every
// press whose verdict has not come back by the deadline. It ends when the program's end of their
// socket closes.
#pragma once

#include "Platform/Input/ButtonGrab.h"

#include <cstdint>
#include <optional>

namespace ulv::Input::GrabHelper {

// How long a press stays frozen at most before it goes on to the window below.
inline constexpr double decisionDeadline = 0.25;

// One message either way over a socket of packets (SOCK_SEQPACKET) between two programs built
// together: its bytes as they lie in memory.
struct Message {
    enum class Kind : std::uint8_t {
        grab = 1,  // to the helper: take the left button with exactly `modifiers` (0: take nothing);
                   // `number` names the request
        grabbed,   // the answer to the grab `number`: `answer` is a ButtonGrab::Outcome
        press,     // a press the helper froze, `number` its own count, `event` the press
        verdict,   // to the helper: keep (`answer` 1) or replay (0) the press `number`
        outcome,   // what became of the press `number`: kept (1), or replayed (0) on a verdict or
                   // at the deadline
        motion,    // a drag of the kept press
        release,   // the release that ends the kept press
        end,       // to the helper: let everything go, and say `ended` once it has
        ended,
    };
    Kind kind = Kind::grab;
    std::uint8_t answer = 0;
    std::uint16_t modifiers = 0;
    std::uint64_t number = 0;
    PointerEvent event;
};

// Sends one message without waiting; false when it could not go now (the other end's queue is full,
// or it is gone).
bool send(int socket, const Message& message);

struct Received {
    std::optional<Message> message;  // none when none was waiting
    bool closed = false;             // the other end is gone
};
// One message when one is waiting, without waiting for one.
Received receive(int socket);

// Waits until a message of `kind` comes (dropping any other) or the deadline passes; none then, or
// when the other end is gone.
std::optional<Message> await(int socket, Message::Kind kind, X11::Deadline deadline);

// The helper itself, on `socket`: holds the grab it is asked for on a connection of its own, hands
// every frozen press over and waits at most `deadline` seconds for its verdict. Returns its exit
// status when the other end closes or asks it to end (0), or the display cannot be reached or
// breaks (1); every frozen press has gone on by then.
int serve(int socket, double deadline = decisionDeadline);

}  // namespace ulv::Input::GrabHelper
