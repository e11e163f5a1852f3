// Carrying the wheel's acts out on real windows: accessibility work on the desk's asking queue, the
// shading and boards apps asked through their notices and waited for, and every step that touches
// the source's state back on the main thread.
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Motion/ScreenMove.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::orrelan {

namespace {

// Every accessibility question of an act waits at most this long.
constexpr float actTimeout = 0.5f;

bool isDialog(const std::optional<std::string>& subrole) {
    return subrole == std::optional<std::string>("AXDialog") || subrole == std::optional<std::string>("AXSystemDialog");
}

std::string outcomeName(CloseOutcome outcome) {
    switch (outcome) {
        case CloseOutcome::notPressed: return "notPressed";
        case CloseOutcome::closed: return "closed";
        case CloseOutcome::stillThere: return "stillThere";
        case CloseOutcome::leftInDock: return "leftInDock";
    }
    return "closed";
}

}  // namespace

struct LiveWindows::Closing {
    Window window;
    std::set<std::uint32_t> dialogsBefore;
    bool pressNotAnswered = false;
    std::size_t look = 0;
    std::function<void(CloseOutcome)> then;
};

struct LiveWindows::Focusing {
    Window window;
    int opening = 0;
    std::optional<std::int32_t> front;
    std::set<std::int32_t> mayBeFront;
    std::optional<Rect> onto;
};

void LiveWindows::setMinimized(const Window& window, bool to, Done then) {
    MainThread::assertOn();
    desk_.run(Desk::Queue::asking, 0, [&desk = desk_, weak = self_.weak(), window, to, then = std::move(then)]() mutable {
        auto element = desk.window(window.number, window.pid, actTimeout);
        const bool accepted = element && element->setMinimized(to);
        desk.onMain(0, [weak, window, to, accepted, then = std::move(then)] {
            if (auto* source = weak.lock(); source && accepted) {
                if (to) {
                    Window inDock = window;
                    inDock.state = WindowState::inDock();
                    source->knownInDock_.insert_or_assign(window.number, inDock);
                } else {
                    source->knownInDock_.erase(window.number);
                }
            }
            then(accepted);
        });
    });
}

void LiveWindows::close(const Window& window, std::function<void(CloseOutcome)> then) {
    MainThread::assertOn();
    auto closing = std::make_shared<Closing>(Closing{window, {}, false, 0, std::move(then)});
    desk_.run(Desk::Queue::asking, 0, [&desk = desk_, closing] {
        const Window& w = closing->window;
        if (auto windows = desk.appWindows(w.pid, actTimeout))
            for (const auto& a : *windows)
                if (isDialog(a->text("AXSubrole"))) closing->dialogsBefore.insert(a->number().value_or(0));
        auto element = desk.window(w.number, w.pid, actTimeout);
        const auto press = element ? element->pressClose() : AppWindow::Press::failed;
        if (press == AppWindow::Press::failed) {
            desk.log("close: " + w.app + "'s window " + std::to_string(w.number) + ": no close button to press, or it has gone");
            desk.onMain(0, [closing] { closing->then(CloseOutcome::notPressed); });
            return;
        }
        closing->pressNotAnswered = press == AppWindow::Press::notAnswered;
        desk.run(Desk::Queue::asking, WindowSourceRules::closeLooks[0], [&desk, closing] { closeLook(desk, closing); });
    });
}

// One look after a close, on the asking queue: it needs nothing of the source, which may be gone.
void LiveWindows::closeLook(Desk& desk, std::shared_ptr<Closing> closing) {
    const Window& w = closing->window;
    const bool last = closing->look + 1 == WindowSourceRules::closeLooks.size();
    WindowSourceRules::CloseLook look;
    look.last = last;
    auto windows = desk.appWindows(w.pid, actTimeout);
    std::shared_ptr<AppWindow> own;
    if (windows) {
        std::vector<std::uint32_t> numbers;
        for (const auto& a : *windows) {
            auto n = a->number();
            if (n) numbers.push_back(*n);
            if (n == w.number) own = a;
        }
        look.appsWindows = numbers;
        if (own && own->hasSheet()) look.asking = true;
        for (const auto& a : *windows)
            if (isDialog(a->text("AXSubrole")) && !closing->dialogsBefore.contains(a->number().value_or(0)))
                look.asking = true;
        look.inDock = own && own->minimized();
    } else {
        const auto all = desk.wholeList();
        look.listed = std::any_of(all.begin(), all.end(), [&](const DeskWindow& d) { return d.number == w.number; });
    }
    auto outcome = WindowSourceRules::afterClose(w.number, look);
    if (!outcome) {
        ++closing->look;
        const double wait = WindowSourceRules::closeLooks[closing->look] - WindowSourceRules::closeLooks[closing->look - 1];
        desk.run(Desk::Queue::asking, wait, [&desk, closing] { closeLook(desk, closing); });
        return;
    }
    std::string line = "close: " + w.app + "'s window " + std::to_string(w.number) + ": " + outcomeName(*outcome);
    if (look.asking) line += " (its app is asking something)";
    if (!windows) line += " (its app did not answer)";
    if (closing->pressNotAnswered) line += " (the press itself was not answered)";
    line += " at look " + std::to_string(closing->look + 1);
    desk.log(line);
    desk.onMain(0, [closing, outcome = *outcome] { closing->then(outcome); });
}

bool LiveWindows::isCurrent(const Focusing& focusing) {
    if (*opening_ != focusing.opening) return false;
    auto now = desk_.frontmost();
    if (!now) return !focusing.front;
    return now == focusing.front || focusing.mayBeFront.contains(*now);
}

void LiveWindows::focus(const Window& window, std::optional<Rect> onto) {
    MainThread::assertOn();
    if (window.state.isBoard()) {
        if (!window.boardID) return;
        const auto sight = window.state.sight().value_or(BoardsNotice::Sight::shown);
        if (BoardsNotice::isRolledUp(sight)) desk_.post(boards_.roll(), BoardsNotice::rollText(*window.boardID, false));
        else desk_.post(boards_.show(), BoardsNotice::showText(*window.boardID));
        return;
    }
    history_.used(window.number);
    auto focusing = std::make_shared<Focusing>(Focusing{window, ++*opening_, desk_.frontmost(), {window.pid}, onto});
    const auto first = Actions::boardFirst(window.state);
    if (first == Action::unshadeBoard || first == Action::showBoard) {
        for (auto pid : desk_.pids(Suite::gorrish())) focusing->mayBeFront.insert(pid);
        if (const auto& said = hiding_.said(); said && said->contains(window.number)) {
            std::vector<std::uint32_t> sameBoard;
            const std::uint32_t board = said->at(window.number).board;
            for (const auto& [n, h] : *said)
                if (h.board == board) sameBoard.push_back(n);
            for (const auto& d : desk_.windows(sameBoard)) focusing->mayBeFront.insert(d.pid);
        }
        auto after = [weak = self_.weak(), focusing](bool done) {
            if (auto* source = weak.lock()) source->afterWaiting(focusing, done, true);
        };
        if (first == Action::unshadeBoard) rollDownBoard(window, after);
        else showBoard(window, after);
        return;
    }
    if (Actions::focusUnshadesFirst(window.state)) {
        for (auto pid : desk_.pids(shading_.fennic())) focusing->mayBeFront.insert(pid);
        rollDownByStrip(window, [weak = self_.weak(), focusing](bool done) {
            if (auto* source = weak.lock()) source->afterWaiting(focusing, done, false);
        });
        return;
    }
    bringForward(window, onto);
}

// After the boards app or the shading app was asked to bring the window back: forward, unless the
// other app did not, or the user has gone on meanwhile.
void LiveWindows::afterWaiting(std::shared_ptr<Focusing> focusing, bool done, bool byBoard) {
    const Window& w = focusing->window;
    if (!done) {
        focusFailed(byBoard ? "the board of " + w.app + "'s window was not brought back; left as it is"
                            : "the shaded window of " + w.app + " was not unshaded; left as it is");
        return;
    }
    if (!isCurrent(*focusing)) {
        desk_.log(byBoard ? "focus: the board of " + w.app + "'s window is back, but the user has gone on; not brought forward"
                          : "focus: the window of " + w.app + " is unshaded, but the user has gone on; not brought forward");
        return;
    }
    // A window back from its board may still be rolled up: it is rolled down next.
    if (const auto& said = shading_.said(); byBoard && said && said->contains(w.number)) {
        Window shaded = w;
        shaded.state = WindowState::shaded();
        focus(shaded, focusing->onto);
        return;
    }
    Window shown = w;
    shown.state = WindowState::onScreen();
    bringForward(shown, focusing->onto);
}

void LiveWindows::bringForward(const Window& window, std::optional<Rect> onto) {
    const auto screens = desk_.screens();
    // A slow desk can take so long that the wheel has opened again and the user has acted on the
    // window (minimized it, say): brought forward then, it would undo that.
    desk_.run(Desk::Queue::asking, 0, [&desk = desk_, weak = self_.weak(), heard = activationsHeard_, opening = opening_,
                                       at = opening_->load(), window, onto, screens] {
        const auto wentOn = [&] { return opening->load() != at; };
        decltype(desk.window(window.number, window.pid, actTimeout)) element;
        if (!wentOn()) element = desk.window(window.number, window.pid, actTimeout);
        if (element && !wentOn()) {
            const auto kind = window.state.kind();
            bool moved = false;
            if (kind == WindowState::Case::inDock) element->setMinimized(false);
            if (kind == WindowState::Case::offScreen && (onto || !screens.empty())) {
                const Rect target = onto ? *onto : screens.front();
                if (auto frame = element->frame()) {
                    const Rect middle = ScreenMove::middle(target, frame->size);
                    element->setFrame(middle.size != frame->size ? std::optional<Size>(middle.size) : std::nullopt, middle.origin);
                    desk.log("focus: a window of " + window.app + " off the screen is brought to the middle of the screen");
                    moved = true;
                }
            }
            if (!moved && onto)
                if (auto frame = element->frame())
                    if (auto to = ScreenMove::onto(*onto, *frame, screens))
                        element->setFrame(to->size != frame->size ? std::optional<Size>(to->size) : std::nullopt, to->origin);
            element->bringForward();
        }
        desk.onMain(0, [&desk, weak, heard, opening, at, window, found = element != nullptr] {
            if (opening->load() != at) {
                desk.log("focus: the wheel has opened again since; " + window.app + " is not asked forward again");
                return;
            }
            if (!found) {
                desk.log("focus: the window of " + window.app +
                         " was not found (closed since, or its app not answering); its app asked forward");
                desk.beep();
            }
            // Asked forward with no options, an app does not take the front from one the user has
            // made active since; a request to the window manager would, so it is not made then. What
            // the main loop has not come to yet is heard first.
            desk.hearAppsNow();
            if (auto* source = weak.lock(); source && source->wentOnSince(heard, window.pid)) {
                desk.log("focus: another app has been made active since; " + window.app + " is not asked forward again");
                return;
            }
            desk.activate(window.pid);
        });
    });
}

void LiveWindows::showBoard(const Window& window, Done then) {
    const auto& said = hiding_.said();
    auto entry = said ? said->find(window.number) : decltype(said->end()){};
    if (!said || entry == said->end() || entry->second.board == 0 ||
        (!hiding_.ofCheck() && desk_.pids(Suite::gorrish()).empty())) {
        then(false);
        return;
    }
    desk_.post(hiding_.showBoard(), BoardHidingNotice::showBoardText(entry->second.board));
    hiding_.waitUntilShown(window.number, 5, std::move(then));
}

void LiveWindows::rollDownByStrip(const Window& window, Done then) {
    const auto& said = shading_.said();
    auto strip = said ? said->find(window.number) : decltype(said->end()){};
    const auto fennics = desk_.pids(shading_.fennic());
    if (!said || strip == said->end() || fennics.empty()) {
        then(false);
        return;
    }
    desk_.run(Desk::Queue::asking, 0, [&desk = desk_, weak = self_.weak(), window, strip = strip->second,
                                       pid = fennics.front(), then = std::move(then)]() mutable {
        bool pressed = false;
        if (auto element = desk.window(strip, pid, actTimeout))
            pressed = element->pressPart(ShadingNotice::expandButtonIdentifier, std::nullopt);
        desk.onMain(0, [&desk, weak, window, strip, pressed, then = std::move(then)] {
            if (!pressed) {
                desk.log("unshade: the expand button of the strip of " + window.app + "'s window was not found");
                then(false);
                return;
            }
            auto* source = weak.lock();
            if (!source) {
                then(false);
                return;
            }
            source->shading_.waitForUnshaded(window.number, strip, 5, then);
        });
    });
}

void LiveWindows::unshade(const Window& window, Done then) {
    MainThread::assertOn();
    if (window.state.isBoard()) {
        if (!window.boardID) {
            then(false);
            return;
        }
        const auto sight = window.state.sight().value_or(BoardsNotice::Sight::shown);
        desk_.post(boards_.roll(), BoardsNotice::rollText(*window.boardID, !BoardsNotice::isRolledUp(sight)));
        boards_.waitForChange(*window.boardID, sight, 3, std::move(then));
        return;
    }
    rollDownByStrip(window, std::move(then));
}

void LiveWindows::shade(const Window& window, Done then) {
    MainThread::assertOn();
    if (window.state.isBoard()) {
        unshade(window, std::move(then));  // a board card rolls the other way from how it is seen
        return;
    }
    if (!shading_.takesRequests() || desk_.pids(shading_.fennic()).empty()) {
        then(false);
        return;
    }
    desk_.post(shading_.shade(), ShadingNotice::shadeText(window.number));
    shading_.waitForShaded(window.number, 3, std::move(then));
}

}  // namespace ulv::orrelan
