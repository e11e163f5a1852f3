// The grab helper's loop and the messages it trades with its program. The helper never waits on
// its program: a message that cannot go at once is dropped, and a press that cannot be handed over
// goes on to its window there and then.
#include "Platform/Input/GrabHelper.h"

#include "Platform/Input/LockKeys.h"
#include "Platform/Runtime/Uptime.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>

namespace ulv::Input::GrabHelper {

namespace {

constexpr std::uint8_t leftButton = 1;
// How long the server may take to answer a grab or a round trip.
constexpr double serverPatience = 1.0;

int millisecondsUntil(X11::Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.at - X11::Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

class Helper {
public:
    Helper(int socket, double deadline, std::shared_ptr<X11::Connection> x)
        : socket_(socket), deadline_(deadline), x_(std::move(x)),
          variants_(LockKeys::variants(LockKeys::numLockMask(*x_, X11::Deadline::after(serverPatience)))) {}

    int run() {
        xcb_connection_t* c = x_->raw();
        for (;;) {
            while (auto event = x_->pollEvent()) handle(event.get());
            xcb_flush(c);
            if (x_->broken()) return 1;
            if (frozen_ && Uptime::now() >= frozen_->until) decide(false);

            int timeout = -1;
            if (frozen_) timeout = std::max(0, static_cast<int>(std::ceil(frozen_->until.since(Uptime::now()) * 1000)));
            pollfd fds[2] = {{socket_, POLLIN, 0}, {x_->fileDescriptor(), POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0 && errno != EINTR) return finish(false);
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                for (;;) {
                    Received got = receive(socket_);
                    if (got.closed) return finish(false);
                    if (!got.message) break;
                    if (got.message->kind == Message::Kind::end) return finish(true);
                    obey(*got.message);
                }
            }
        }
    }

private:
    struct Frozen {
        std::uint64_t number = 0;
        Uptime until;
    };

    void obey(const Message& m) {
        switch (m.kind) {
        case Message::Kind::grab: {
            grab_.reset();
            ButtonGrab::Outcome outcome = ButtonGrab::Outcome::granted;
            if (m.modifiers != 0) {
                grab_ = std::make_unique<ButtonGrab>(*x_, leftButton, m.modifiers, variants_,
                                                     X11::Deadline::after(serverPatience));
                outcome = grab_->outcome();
                if (!grab_->isGranted()) grab_.reset();
            }
            Message answer{Message::Kind::grabbed, static_cast<std::uint8_t>(outcome), m.modifiers, m.number, {}};
            send(socket_, answer);
            break;
        }
        case Message::Kind::verdict:
            if (frozen_ && frozen_->number == m.number) decide(m.answer != 0);
            break;
        default:
            break;
        }
    }

    void handle(const xcb_generic_event_t* raw) {
        const auto event = pointerEvent(raw);
        if (!event) return;
        switch (event->type) {
        case PointerEvent::Type::press:
            // Only a press that set the passive grab off is frozen; while a kept press lasts, the
            // other presses are this client's and go nowhere else.
            if (event->button != leftButton || owning_ || frozen_) return;
            frozen_ = Frozen{++presses_, Uptime::now().adding(deadline_)};
            if (!send(socket_, Message{Message::Kind::press, 0, 0, frozen_->number, *event})) decide(false);
            break;
        case PointerEvent::Type::motion:
            if (owning_) send(socket_, Message{Message::Kind::motion, 0, 0, presses_, *event});
            break;
        case PointerEvent::Type::release:
            if (event->button == leftButton && owning_) {
                owning_ = false;
                send(socket_, Message{Message::Kind::release, 0, 0, presses_, *event});
            }
            break;
        }
    }

    void decide(bool keep) {
        if (!frozen_) return;
        if (keep) ButtonGrab::keep(*x_);
        else ButtonGrab::replay(*x_);
        owning_ = keep;
        send(socket_, Message{Message::Kind::outcome, static_cast<std::uint8_t>(keep), 0, frozen_->number, {}});
        frozen_.reset();
    }

    int finish(bool sayEnded) {
        if (frozen_) ButtonGrab::replay(*x_);
        frozen_.reset();
        grab_.reset();
        // The server plays a released press back between requests; a round trip lets it do so, and
        // the grab is given back, before the connection ends.
        xcb_connection_t* c = x_->raw();
        x_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(c), X11::Deadline::after(serverPatience));
        if (sayEnded) send(socket_, Message{Message::Kind::ended, 0, 0, 0, {}});
        return 0;
    }

    int socket_;
    double deadline_;
    std::shared_ptr<X11::Connection> x_;
    std::vector<std::uint16_t> variants_;
    std::unique_ptr<ButtonGrab> grab_;
    std::optional<Frozen> frozen_;
    bool owning_ = false;
    std::uint64_t presses_ = 0;
};

}  // namespace

bool send(int socket, const Message& message) {
    for (;;) {
        const auto sent = ::send(socket, &message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof message)) return true;
        if (sent < 0 && errno == EINTR) continue;
        return false;
    }
}

Received receive(int socket) {
    for (;;) {
        Message message;
        const auto got = ::recv(socket, &message, sizeof message, MSG_DONTWAIT);
        if (got == static_cast<ssize_t>(sizeof message)) return Received{message, false};
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Received{};
        // A packet of another size is not one of ours; the end of the stream or an error is the end.
        if (got > 0) continue;
        return Received{std::nullopt, true};
    }
}

std::optional<Message> await(int socket, Message::Kind kind, X11::Deadline deadline) {
    for (;;) {
        Received got = receive(socket);
        if (got.closed) return std::nullopt;
        if (got.message) {
            if (got.message->kind == kind) return got.message;
            continue;
        }
        if (deadline.passed()) return std::nullopt;
        pollfd fd{socket, POLLIN, 0};
        if (::poll(&fd, 1, millisecondsUntil(deadline)) < 0 && errno != EINTR) return std::nullopt;
    }
}

int serve(int socket, double deadline) {
    auto x = X11::Connection::open(X11::Deadline::after(serverPatience));
    if (!x) return 1;
    return Helper(socket, deadline, std::move(x)).run();
}

}  // namespace ulv::Input::GrabHelper
