// Acting on the front card's window without closing the wheel: restore, minimize, roll up and down,
// close and quit its app; each answer of the source counts only under the generation it was asked in.
#include "OrrelanKit/Wheel/Wheel.h"

#include "CommonKit/Life/Log.h"

#include <QPointer>

namespace ulv::orrelan {

namespace {

std::string whose(const Window& w) { return w.app + "'s window"; }

}  // namespace

void Wheel::act(Action action) {
    if (!session_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    session_->userActed();
    const Window window = *front;
    const std::optional<ActionInPlace> kind = inPlace(action);
    if (!kind) {
        if (interaction_.isBusy(window.number)) {
            sayBeep();
            return;
        }
        focus(window, action);
        return;
    }
    interaction_.acted();
    if (!Actions::applies(action, window.state, source_.canAct(), source_.canShade())) {
        log(LogMessage(std::string(rawValue(action)), " does not apply to ", whose(window), " (",
                       std::string(window.state.name()), "); refused"));
        sayBeep();
        return;
    }
    if (interaction_.isBusy()) {
        sayBeep();
        return;
    }
    QPointer<Wheel> weak(this);
    const std::uint64_t g = generation_;
    auto current = [weak, g] { return weak && weak->generation_ == g; };
    switch (*kind) {
        case ActionInPlace::restore:
        case ActionInPlace::minimize: {
            const bool minimizing = *kind == ActionInPlace::minimize;
            interaction_.beganActing(window.number);
            source_.setMinimized(window, minimizing, [weak, current, window, minimizing](bool done) {
                log(LogMessage(minimizing ? "Minimize: " : "Restore: ", whose(window), " ",
                               std::to_string(window.number), done ? ": its app did it" : ": its app did not do it"));
                if (!current() || !weak->endedActing(done)) return;
                Wheel& w = *weak;
                if (w.session_)
                    w.apply(w.session_->changed(window.number,
                                                minimizing ? WindowState::inDock() : WindowState::onScreen()));
                const std::uint64_t asked = w.generation_;
                w.after(0.7, [weak, asked, number = window.number] {
                    if (weak && weak->generation_ == asked) weak->askPictures(number);
                });
            });
            return;
        }
        case ActionInPlace::unshade:
        case ActionInPlace::shade: {
            const bool rollingUp = *kind == ActionInPlace::shade;
            interaction_.beganActing(window.number);
            auto rolled = [weak, current, window, rollingUp](bool done) {
                if (rollingUp)
                    log(LogMessage("Shade: ", whose(window), " ", std::to_string(window.number),
                                   done ? ": shaded" : ": not shaded"));
                if (!current() || !weak->endedActing(done)) return;
                Wheel& w = *weak;
                // A board's state is the boards app's to tell; another window's is known from the act.
                if (window.state.isBoard())
                    w.boardsChanged();
                else if (w.session_)
                    w.apply(w.session_->changed(window.number,
                                                rollingUp ? WindowState::shaded() : WindowState::onScreen()));
                // Rolled down, the window shows again: its picture is taken anew.
                if (!rollingUp && weak) weak->askPictures(window.number);
            };
            if (rollingUp)
                source_.shade(window, std::move(rolled));
            else
                source_.unshade(window, std::move(rolled));
            return;
        }
        case ActionInPlace::close:
            interaction_.beganClosing(window.number);
            source_.close(window, [weak, current, window](CloseOutcome outcome) {
                if (!current()) return;
                Wheel& w = *weak;
                w.interaction_.endedClosing();
                switch (outcome) {
                    case CloseOutcome::closed:
                        w.windowClosed(window.number);
                        return;
                    case CloseOutcome::stillThere:
                        w.focus(window, Action::focus);
                        return;
                    default:
                        w.sayBeep();
                        return;
                }
            });
            return;
    }
}

bool Wheel::endedActing(bool done) {
    interaction_.endedActing();
    if (!done) sayBeep();
    return done;
}

void Wheel::quitFrontApp() {
    interaction_.acted();
    if (!session_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    session_->userActed();
    if (interaction_.isBusy()) {
        sayBeep();
        return;
    }
    const Window window = *front;
    interaction_.beganClosing(window.number);
    QPointer<Wheel> weak(this);
    const std::uint64_t g = generation_;
    source_.quitApp(window, [weak, g, window](std::optional<bool> went) {
        if (!weak || weak->generation_ != g) return;
        Wheel& w = *weak;
        w.interaction_.endedClosing();
        if (!went) {
            w.focus(window, Action::focus);
            return;
        }
        if (!*went) {
            w.sayBeep();
            return;
        }
        if (!w.session_) return;
        for (const Window& other : w.session_->everything())
            if (other.pid == window.pid && other.app == window.app) w.pictures_.forget(other.number);
        w.apply(w.session_->quit(window));
    });
}

void Wheel::windowClosed(std::uint32_t number) {
    if (!session_) return;
    pictures_.forget(number);
    apply(session_->closed(number));
}

}  // namespace ulv::orrelan
