// The wheel's input while it shows: keys from the panel's keyboard grab (the show shortcut among
// them, and the releases of modifier keys, which stand for the shortcut's keys being let go), typing into the filter, the pointer over cards and buttons,
// clicks, scrolling, and files dragged over cards and dropped on them.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanCore/Interaction/DragHold.h"
#include "CommonCore/Keys/EventFlags.h"
#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "CommonKit/Life/Log.h"
#include "Platform/Input/Keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>

namespace ulv::orrelan {

namespace {

std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Within `dx` and `dy` points of the frame (on it or around it).
bool within(const Rect& frame, Point at, double dx, double dy) {
    return at.x >= frame.minX() - dx && at.x <= frame.maxX() + dx && at.y >= frame.minY() - dy &&
           at.y <= frame.maxY() + dy;
}

}  // namespace

bool Wheel::eventFilter(QObject* watched, QEvent* event) {
    if (!panel_) return keyAfterClosing(watched, event);
    if (watched != panel_.get() && watched != view_) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            keyEvent(static_cast<const QKeyEvent&>(*event));
            return true;
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::Paint:
            // Once this paint is done and flushed, the first frame is on the screen.
            if (watched == view_ && !waitingPictures_.empty()) QTimer::singleShot(0, this, [this] { startWaitingPictures(); });
            return false;
        default:
            return false;
    }
}

// The server gives the keyboard back only once the panel's release reaches it, which a busy main
// loop sends a moment after the wheel closed; the keys pressed until then still come to the hidden
// panel, where the show shortcut's hot key cannot hear them. Pressed again so soon, the shortcut is
// taken as its hot key would take it, and opens the wheel anew; every other key is dropped, as it
// would have been by the closing wheel.
bool Wheel::keyAfterClosing(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Asked of key events alone: the panel is also told of its own ending, when it is no panel any more.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!idlePanel_ || (watched != idlePanel_.get() && watched != idlePanel_->view())) return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::KeyPress && !key.isAutoRepeat() && asHotKey)
        asHotKey(KeyLabel::keyCode(key), EventFlags::suiteKeys(ModifierFlags::eventFlags(key.modifiers())));
    return true;
}

void Wheel::keyEvent(const QKeyEvent& event) {
    const bool press = event.type() == QEvent::KeyPress;
    std::uint64_t flags = ModifierFlags::eventFlags(event.modifiers());
    // The toolkit reports a modifier key's own state before or after the change depending on where
    // the event came from; the key itself says which way it went.
    if (const std::optional<int> bit = ModifierFlags::ofModifierKey(event.key())) {
        const std::uint64_t own = EventFlags::fromSuiteKeys(*bit);
        flags = press ? flags | own : flags & ~own;
        keysChanged(flags);
        return;
    }
    if (!press) return;
    const std::int64_t code = KeyLabel::keyCode(event);
    // The show shortcut pressed again turns the wheel as its hot key would, had the wheel's grab not
    // kept the key from it; taken here alone, so it never turns twice. A hot key does not repeat.
    if (!event.isAutoRepeat() && asHotKey && asHotKey(code, EventFlags::suiteKeys(flags))) return;
    WheelKeys::Pressed pressed;
    // A key the suite's table does not name gets a code no key of the wheel has.
    pressed.keyCode = code >= 0 && code <= 0xffff ? std::uint16_t(code) : std::uint16_t(0xffff);
    if (const Input::Keyboard* keyboard = Input::Keyboard::shared())
        pressed.letters = lowered(keyboard->typed(static_cast<std::uint8_t>(event.nativeScanCode())));
    else
        pressed.letters = lowered(event.text().toStdString());
    // Inside the wheel Command is Super: Control types letters into the filter, Command acts.
    pressed.command = (flags & EventFlags::command) != 0;
    pressed.shift = (flags & EventFlags::shift) != 0;
    pressed.control = (flags & EventFlags::control) != 0;
    pressed.isRepeat = event.isAutoRepeat();
    handleKey(pressed);
}

void Wheel::handleKey(const WheelKeys::Pressed& pressed) {
    const bool kindsShown = session_ && Modes::showsKinds(session_->has(Mode::boards), session_->mode());
    std::optional<WindowState> state;
    std::optional<Window> front = session_ ? session_->frontWindow() : std::nullopt;
    if (front) state = front->state;
    const WheelKey key = WheelKeys::key(pressed, interaction_.keyAction().has_value(), interaction_.atKinds(),
                                        kindsShown, state, source_.canShade());
    switch (key.which()) {
        case WheelKey::Case::turn:
            turn(key.by());
            return;
        case WheelKey::Case::alongButtons:
            if (interaction_.keyAction() && session_ && state)
                if (auto next = Actions::next(*interaction_.keyAction(), key.by(), *state, source_.canAct(),
                                              source_.canShade()))
                    setKeyAction(next);
            return;
        case WheelKey::Case::kind:
            if (session_ && key.modeKind() && *key.modeKind() != Modes::kind(session_->mode()))
                choose(Mode::boards, true);
            return;
        case WheelKey::Case::type:
            type(key.letters());
            return;
        case WheelKey::Case::mode:
            if (key.view()) choose(*key.view(), false);
            return;
        case WheelKey::Case::action:
            if (session_ && front && key.act())
                log(LogMessage("key: ⌘", pressed.letters, " is ", std::string(rawValue(*key.act())), ", for ",
                               front->app, "'s window (", std::string(front->state.name()), ")"));
            if (key.act()) act(*key.act());
            return;
        case WheelKey::Case::toButtons:
            interaction_.wentToButtons();
            if (!interaction_.keyAction()) setKeyAction(Action::focus);
            return;
        case WheelKey::Case::toWheel:
            if (interaction_.atKinds()) {
                interaction_.leftKinds();
                updateBars();
            } else {
                setKeyAction(std::nullopt);
            }
            return;
        case WheelKey::Case::toKinds:
            interaction_.wentToKinds();
            if (session_) refreshFilterBar();
            updateActions();
            return;
        case WheelKey::Case::press:
            act(interaction_.keyAction().value_or(Action::focus));
            return;
        case WheelKey::Case::escape:
            if (!session_) return;
            if (session_->escape())
                reshow(false, false);
            else
                close("left as it was");
            return;
        case WheelKey::Case::deleteLetter:
            deleteLetter();
            return;
        case WheelKey::Case::quitApp:
            quitFrontApp();
            return;
        case WheelKey::Case::refused:
            log(LogMessage("key: ⌘", pressed.letters, " is not one of the wheel's; refused"));
            sayBeep();
            return;
        case WheelKey::Case::nothing:
            return;
    }
}

namespace {

// Typing and deleting differ only in what they ask of the session.
template <class Edit>
void filterEdit(Interaction& interaction, std::optional<Session>& session, Edit edit, auto reshow, auto refreshed,
                auto beep) {
    const Interaction before = interaction;
    interaction.typed();
    if (!session) return;
    Session copy = *session;
    if (edit(copy)) {
        session = std::move(copy);
        reshow();
        return;
    }
    if (interaction != before) refreshed();
    beep();
}

}  // namespace

void Wheel::type(const std::string& letters) {
    filterEdit(
        interaction_, session_, [&](Session& s) { return s.typeLetter(letters); }, [this] { reshow(false, false); },
        [this] {
            refreshFilterBar();
            updateActions();
        },
        [this] { sayBeep(); });
}

void Wheel::deleteLetter() {
    filterEdit(
        interaction_, session_, [](Session& s) { return s.deleteLetter(); }, [this] { reshow(false, false); },
        [this] {
            refreshFilterBar();
            updateActions();
        },
        [this] { sayBeep(); });
}

void Wheel::setKeyAction(std::optional<Action> action) {
    if (interaction_.setKey(action) && session_) refreshFilterBar();
    LayerTransaction t(LayerTransaction::withoutActions());
    updateActionMarks();
}

void Wheel::updateActionMarks() {
    if (!session_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    if (interaction_.keyAction()) interaction_.keyStays(keptKeyAction(*interaction_.keyAction(), front->state));
    if (!panel_) return;
    bars_.paintActions(interaction_.pointedAction(), interaction_.keyAction(), *front, source_.canAct(),
                       source_.canShade());
}

std::optional<Action> Wheel::keptKeyAction(Action action, const WindowState& state) const {
    const std::array<Action, 4> row = Actions::row(state, source_.canShade());
    const auto& places = Actions::places();
    std::optional<std::size_t> column;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (std::find(places[i].begin(), places[i].end(), action) != places[i].end()) {
            column = i;
            break;
        }
    if (!column || *column >= row.size()) return std::nullopt;
    const Action there = row[*column];
    if (Actions::applies(there, state, source_.canAct(), source_.canShade())) return there;
    if (auto back = Actions::next(there, -1, state, source_.canAct(), source_.canShade())) return back;
    return Actions::next(there, 1, state, source_.canAct(), source_.canShade());
}

void Wheel::pointerMoved() {
    if (!panel_) return;
    const std::optional<Action> pointed = pointer_ ? action(*pointer_) : std::nullopt;
    if (pointed != interaction_.pointedAction()) {
        interaction_.setPointedAction(pointed);
        LayerTransaction t(LayerTransaction::withoutActions());
        updateActionMarks();
    }
    std::optional<int> hovered;
    if (pointer_ && !bars_.touchesBars(*pointer_) && !within(bars_.filterBar->frame(), *pointer_, 6, 6) && !pointed)
        hovered = stage_.card(*pointer_, frontCard(), interaction_.hovered(), spring_.shown);
    if (hovered != interaction_.hovered()) {
        interaction_.setHovered(hovered);
        updateLooks(true, true);
    }
}

std::optional<Action> Wheel::action(Point at) const {
    if (!session_) return std::nullopt;
    const std::optional<Window> front = session_->frontWindow();
    const std::optional<Action> under = bars_.action(at);
    if (!front || !under || !Actions::applies(*under, front->state, source_.canAct(), source_.canShade()))
        return std::nullopt;
    return under;
}

void Wheel::click(int count, Point at) {
    if (!session_) return;
    if (const std::optional<std::uint32_t> first = interaction_.clicked(count)) {
        for (const Window& w : session_->shown())
            if (w.number == *first) {
                focus(w, Action::focus);
                return;
            }
    }
    if (const std::optional<Action> button = action(at)) {
        if (count <= 1) act(*button);
        return;
    }
    if (bars_.touchesBars(at)) {
        if (const std::optional<ModeKind> kind = bars_.kind(at)) {
            if (*kind != Modes::kind(session_->mode())) choose(Mode::boards, false);
            return;
        }
        if (const std::optional<Mode> mode = bars_.mode(at); mode && session_->has(*mode)) choose(*mode, false);
        return;
    }
    if (within(bars_.filterBar->frame(), at, 6, 6)) {
        interaction_.clickedField();
        refreshFilterBar();
        updateActions();
        return;
    }
    if (const std::optional<Belt> belt = session_->belt()) {
        const double width = view_ ? double(view_->width()) : stage_.screen.width;
        if (const std::optional<int> waiting = belt->waiting(at, width, session_->scene())) {
            if (hasCard(*waiting) || std::size_t(*waiting) < session_->shown().size()) {
                interaction_.firstClick(session_->shown()[std::size_t(*waiting)].number);
                turn(session_->distance(*waiting));
            }
            return;
        }
    }
    // Just beside the buttons a click is taken to have missed one, not to leave the wheel.
    if (within(bars_.actionBar->frame(), at, 12, 6)) return;
    const std::optional<int> card = stage_.card(at, frontCard(), interaction_.hovered(), spring_.shown);
    if (!card || std::size_t(*card) >= session_->shown().size()) {
        close("left as it was");
        return;
    }
    interaction_.firstClick(session_->shown()[std::size_t(*card)].number);
    if (*card != session_->front()) turn(session_->distance(*card));
}

void Wheel::scrolled(double distance) {
    ScrollTurns scroll = interaction_.scroll();
    const std::vector<int> turns = scroll.scrolled(distance);
    interaction_.setScroll(scroll);
    for (int by : turns) turn(by);
}

bool Wheel::dragOver(std::optional<Point> at) {
    if (!at || !session_) {
        dragFirst_.reset();
        dragHeld_.reset();
        return false;
    }
    if (!dragFirst_) dragFirst_ = *at;
    pointer_ = *at;
    pointerMoved();
    const std::optional<int> card = stage_.card(*at, frontCard(), interaction_.hovered(), spring_.shown);
    if (!card) {
        dragHeld_.reset();
        return false;
    }
    if (!DragHold::isPastDeadZone(*dragFirst_, *at)) return true;
    const std::optional<int> was = dragHeld_ ? std::optional<int>(dragHeld_->card) : std::nullopt;
    const std::optional<Point> anchor = dragHeld_ ? std::optional<Point>(dragHeld_->anchor) : std::nullopt;
    if (!DragHold::beginsAgain(*card, was, anchor, *at)) return true;
    ++dragHolds_;
    dragHeld_ = DragHeld{*card, *at, dragHolds_};
    QPointer<Wheel> weak(this);
    const int c = *card;
    const int hold = dragHolds_;
    after(DragHold::seconds, [weak, c, hold] {
        if (weak) weak->dragHoldEnded(c, hold);
    });
    return true;
}

void Wheel::dragHoldEnded(int card, int hold) {
    if (!dragHeld_ || dragHeld_->card != card || dragHeld_->hold != hold || !session_) return;
    if (card < 0 || std::size_t(card) >= session_->shown().size()) return;
    dragHeld_.reset();
    const Window window = session_->shown()[std::size_t(card)];
    log(LogMessage("files held over ", window.app, "'s card: its window is switched to, the files still in hand"));
    focus(window, Action::focus);
}

bool Wheel::drop(const std::vector<std::filesystem::path>& files, Point at) {
    dragFirst_.reset();
    dragHeld_.reset();
    if (files.empty() || !session_) return false;
    const std::optional<int> card = stage_.card(at, frontCard(), interaction_.hovered(), spring_.shown);
    if (!card || *card < 0 || std::size_t(*card) >= session_->shown().size()) return false;
    const Window window = session_->shown()[std::size_t(*card)];
    if (source_.open(files, window)) {
        focus(window, Action::focus);
        return true;
    }
    sayBeep();
    return false;
}

namespace {

// The X server ends a keyboard grab with a focus-out of mode "ungrab" on the grabbing window; the
// panel says whether one ends the grab it holds now.
class KeyboardWatch final : public QAbstractNativeEventFilter {
public:
    KeyboardWatch(const WheelPanel& panel, std::function<void()> wentElsewhere)
        : panel_(panel), window_(std::uint32_t(panel.winId())), wentElsewhere_(std::move(wentElsewhere)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_OUT) return false;
        const auto* out = reinterpret_cast<const xcb_focus_out_event_t*>(event);
        if (out->event != window_ || out->mode != XCB_NOTIFY_MODE_UNGRAB) return false;
        if (!panel_.lostKeyboardBy(out->sequence)) return false;
        // Told on the next turn of the loop: the wheel closes, which removes this filter.
        QTimer::singleShot(0, qApp, wentElsewhere_);
        return false;
    }

private:
    // The watch goes before the panel: the wheel stops it as it closes.
    const WheelPanel& panel_;
    std::uint32_t window_;
    std::function<void()> wentElsewhere_;
};

}  // namespace

void Wheel::startMonitors() {
    // The keys come through the panel's keyboard grab (the event filter on the panel); their
    // releases stand for the modifier keys being let go.
    if (keyboardWatch_ || !panel_ || !qApp) return;
    QPointer<Wheel> weak(this);
    const std::uint64_t g = generation_;
    keyboardWatch_ = std::make_unique<KeyboardWatch>(*panel_, [weak, g] {
        if (weak && weak->generation_ == g) weak->close("the keyboard went elsewhere");
    });
    qApp->installNativeEventFilter(keyboardWatch_.get());
}

void Wheel::stopMonitors() {
    if (!keyboardWatch_) return;
    if (qApp) qApp->removeNativeEventFilter(keyboardWatch_.get());
    keyboardWatch_.reset();
}

}  // namespace ulv::orrelan
