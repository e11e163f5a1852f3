// The wheel's life: opening on the source's windows, presenting the panel, turning, changing mode,
// switching when the shortcut's keys are let go, following board changes, the per-frame motion,
// the refresh steps every other part of the wheel calls, and closing.
#include "OrrelanKit/Wheel/Wheel.h"

#include "CommonKit/Ui/ScreenReader.h"

#include "OrrelanCore/Interaction/OnRelease.h"
#include "OrrelanCore/Spoken/Spoken.h"
#include "CommonCore/Keys/EventFlags.h"
#include "CommonKit/Desktop/KeyWatch.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <xcb/xcb.h>

#include <cmath>

namespace ulv::orrelan {

namespace {

const char* yesNo(bool b) { return b ? "true" : "false"; }

Wheel::Screen screenUnderPointer() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (!screen) return {QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1};
    return {screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}

}  // namespace

Wheel::Wheel(WindowSource& source, Settings& settings) : source_(source), settings_(settings) {
    beep = [] { UiScreen::bell(1); };
    after = [this](double seconds, std::function<void()> work) {
        QTimer::singleShot(std::max(0, int(std::lround(seconds * 1000))), this, std::move(work));
    };
    reducesMotion = [] { return DisplayOptions::reducesMotion(); };
    // Kept current from the bus by its watch, which this first reading starts, so that the first
    // showing knows it without asking.
    voiceOverIsOn = [] { return ScreenReader::isOn(); };
    (void)ScreenReader::isOn();
    keysNow = [] {
        if (const std::optional<int> held = KeyWatch::shared().held()) return EventFlags::fromSuiteKeys(*held);
        return ModifierFlags::eventFlags(QGuiApplication::queryKeyboardModifiers());
    };
    watchKeys = [](std::function<void(std::uint64_t)> changed) {
        return KeyWatch::shared().add([changed = std::move(changed)](int bits) { changed(EventFlags::fromSuiteKeys(bits)); },
                                      nullptr);
    };
    keysInOrder = [](std::function<void(std::optional<std::uint64_t>)> then) {
        // Asked on the hot keys' own connection: the events the server sent it before the answer
        // wait in its queue, and are handled on the turn of the loop its answer asks for, before this one.
        std::optional<std::uint64_t> flags;
        if (Input::Keyboard* keyboard = Input::Keyboard::shared())
            if (const std::optional<std::uint16_t> mods = keyboard->modifiersNow())
                flags = ModifierFlags::eventFlags(ModifierFlags::fromX11Flags(*mods));
        MainQueue::post([then = std::move(then), flags] { then(flags); });
    };
    screenToShowOn = screenUnderPointer;
    bundleIdentifier = [](const Window& window) -> std::optional<std::string> {
        const std::optional<AppIdentity> identity = AppIdentities::of(window.number, window.pid);
        if (!identity) return std::nullopt;
        return identity->text();
    };
    QPointer<Wheel> weak(this);
    source_.setOnBoardsChanged([weak] {
        MainThread::assertOn();
        if (weak) weak->boardsChanged();
    });
}

Wheel::~Wheel() {
    stopMonitors();
    if (panel_) panel_->dismiss();
    source_.setOnBoardsChanged({});
}

void Wheel::open(std::optional<std::uint64_t> heldKeys) {
    MainThread::assertOn();
    if (session_) {
        turn(1);
        return;
    }
    interaction_ = Interaction(heldKeys);
    // From the press on, a release is heard whoever has the keyboard: the hot key's grab until its
    // key is let go, the window in front until the panel's own grab holds.
    QPointer<Wheel> weak(this);
    if (heldKeys && !keyWatch_ && watchKeys)
        keyWatch_ = watchKeys([weak](std::uint64_t flags) {
            if (weak) weak->heardKeys(flags);
        });
    // Listed first: the window in use is the one this listing finds, and a call may read its
    // arguments in any order, the last opening's window in use before the listing.
    std::vector<Window> listed = source_.listWindows();
    std::optional<Session> made = Session::create(std::move(listed), source_.inUse(), settings_.rememberedMode(),
                                                  settings_.rememberedWindowsMode());
    if (made) {
        show(std::move(*made));
        return;
    }
    if (!source_.canAct()) {
        log("nothing to show: no window on the screen, and without Accessibility those in the Dock cannot be found");
        showedNothing();
        sayBeep();
        return;
    }
    if (lookingInDock_) return;
    lookingInDock_ = true;
    log("no window on the screen: looking for those in the Dock before opening");
    source_.lookInDock([weak](std::vector<Window> found) {
        if (weak) weak->foundInDock(std::move(found));
    });
}

void Wheel::foundInDock(std::vector<Window> windows) {
    if (!lookingInDock_) return;
    lookingInDock_ = false;
    if (session_) return;
    std::optional<Session> made = Session::create(source_.inFocusOrder(std::move(windows)), std::nullopt,
                                                  settings_.rememberedMode(), settings_.rememberedWindowsMode());
    if (!made) {
        log("nothing to show: no window, on the screen or in the Dock");
        showedNothing();
        sayBeep();
        return;
    }
    show(std::move(*made));
}

void Wheel::showedNothing() {
    keyWatch_.cancel();
    source_.wheelClosed();
}

void Wheel::heardKeys(std::uint64_t flags) {
    // Before the wheel shows, the watch's flags are what the showing reads. Once the panel holds the
    // keyboard, its grab brings the keys let go in order with the keys pressed before them, which
    // the watch, read on a connection of its own, may overtake: a press again just before the
    // release would then come to a wheel already switching.
    if (session_ && !(panel_ && panel_->holdsKeyboard())) keysRead(flags);
}

void Wheel::keysRead(std::uint64_t flags) {
    // The shortcut pressed again just before the release may still wait for its hot key, which a
    // reading of the keys overtakes: the wheel would switch first and then open anew. A reading
    // that holds the keys changes nothing, whenever it was made.
    if (!session_ || !interaction_.heldKeys()) return;
    if ((EventFlags::cut(flags) & EventFlags::cut(*interaction_.heldKeys())) || !keysInOrder) {
        keysChanged(flags);
        return;
    }
    QPointer<Wheel> weak(this);
    const std::uint64_t g = generation_;
    keysInOrder([weak, g, flags](std::optional<std::uint64_t> now) {
        if (weak && weak->generation_ == g) weak->keysChanged(now.value_or(flags));
    });
}

void Wheel::show(Session session) {
    lookingInDock_ = false;
    session_ = std::move(session);
    ++generation_;
    pictures_.forgetAll();
    log(LogMessage("opened: ", std::to_string(session_->everything().size()), " windows, accessibility=",
                   yesNo(source_.canAct()), " pictures=", yesNo(source_.canPicture()),
                   source_.isStandIn() ? " (stand-ins)" : ""));
    present();
    told("opened");
    if (keysNow) keysRead(keysNow());
}

void Wheel::present() {
    if (!session_ || panel_) return;
    screen_ = screenToShowOn ? screenToShowOn() : screenUnderPointer();
    if (idlePanel_ && idlePanel_->fits(screen_.frame)) {
        panel_ = std::move(idlePanel_);
    } else {
        if (idlePanel_) idlePanel_.release()->deleteLater();
        panel_ = std::make_unique<WheelPanel>(screen_.frame, AppInfo::name());
        panel_->setObjectName(QStringLiteral("orrelan.wheel"));
    }
    view_ = panel_->view();
    QPointer<Wheel> weak(this);
    view_->onClick = [weak](int count, Point at) {
        if (weak) weak->click(count, at);
    };
    view_->onScroll = [weak](double distance) {
        if (weak) weak->scrolled(distance);
    };
    view_->onMove = [weak](std::optional<Point> at) {
        if (!weak) return;
        weak->pointer_ = at;
        weak->pointerMoved();
    };
    view_->onDragOver = [weak](std::optional<Point> at) { return weak ? weak->dragOver(at) : false; };
    view_->onDrop = [weak](std::vector<std::filesystem::path> files, Point at) {
        return weak ? weak->drop(files, at) : false;
    };
    view_->onFrame = [weak](double seconds) {
        if (weak) weak->frame(seconds);
    };
    view_->spokenParts = [weak] { return weak ? weak->spokenParts() : std::vector<SpokenPart*>{}; };
    view_->spokenName = [weak] { return weak ? weak->spokenName() : std::string(); };
    panel_->installEventFilter(this);
    view_->installEventFilter(this);
    const Size size{double(screen_.frame.width()), double(screen_.frame.height())};
    view_->resize(screen_.frame.size());
    setUpLayers(size, screen_.scale);
    labelEntrance_.forget();
    layCards();
    if (putsItsPanelOnTheScreen) {
        panel_->present();
        view_->setFocus();
    }
    // Told once the server grants the panel the keyboard or has not within its patience; the keys
    // are read again then, as they may have been let go while the grab changed hands.
    const std::uint64_t g = generation_;
    panel_->onKeyboard = [weak, g](bool held) {
        if (!weak || weak->generation_ != g || !weak->session_) return;
        if (!held) {
            weak->close("the keyboard went elsewhere");
            return;
        }
        // Asked of the server after the grab: a key let go before it reaches the panel no more, one
        // let go after it comes through the grab.
        weak->keysRead(ModifierFlags::eventFlags(QGuiApplication::queryKeyboardModifiers()));
    };
    const bool key = panel_->holdsKeyboard();
    // The frontmost app is the one whose window was in use when the windows were listed.
    std::string frontApp = "?";
    if (const std::optional<std::uint32_t> inUse = source_.inUse())
        for (const Window& w : session_->everything())
            if (w.number == *inUse) frontApp = w.app;
    log(LogMessage("shown: key=", yesNo(key),
                   " appActive=", yesNo(QGuiApplication::applicationState() == Qt::ApplicationActive),
                   " front=", frontApp));
    if (putsItsPanelOnTheScreen) startMonitors();
    askPictures(std::nullopt);

    source_.lookInDock([weak, g](std::vector<Window> found) {
        if (!weak || weak->generation_ != g || !weak->session_ || found.empty()) return;
        Wheel& w = *weak;
        const Session::Change change =
            w.session_->add(found, [&w](std::vector<Window> windows) { return w.source_.inFocusOrder(std::move(windows)); });
        if (change == Session::Change::reshown)
            w.reshow(true, false);
        else
            w.apply(change);
    });
    source_.titles(session_->everything(), [weak, g](std::map<std::uint32_t, std::string> titles) {
        if (!weak || weak->generation_ != g || !weak->session_ || titles.empty()) return;
        std::unordered_map<std::uint32_t, std::string> byNumber(titles.begin(), titles.end());
        weak->apply(weak->session_->retitle(byNumber));
    });
}

void Wheel::setUpLayers(Size size, double scale) {
    LayerTransaction t(LayerTransaction::withoutActions());
    const LayerRef& root = view_->layer();
    for (const LayerRef& sub : std::vector<LayerRef>(root->sublayers())) sub->removeFromSuperlayer();
    stage_.setUp(root, session_ ? session_->scene() : Scene::standard(), size, scale);
    bars_.setUp(root, size, scale);
    interaction_.sceneRemade();
    if (session_) refreshFilterBar();
}

void Wheel::turn(int by) {
    if (!session_ || !stage_.layout || (by == 0 && session_->usesRow())) return;
    const bool wasAtKinds = interaction_.atKinds();
    interaction_.backAtWheel();
    if (wasAtKinds) updateBars();
    const double remembered = spring_.target;
    const Session::Turn turned = session_->turn(by);
    const std::vector<WheelStage::Wrapped> wraps = stage_.wrapped(turned.wrapping, *stage_.layout);
    if (session_->usesRow()) {
        const int d = by > 0 ? 1 : -1;
        const int half = session_->scene().held / 2;
        double from = remembered;
        for (const Belt::Exchange& e : turned.exchanges) {
            const double to = stage_.layout->wheelAngle(e.joiningPlace - d * half);
            stage_.exchange(e.leaving, e.joining, e.joiningPlace, turned.flying, session_->front(), interaction_.hovered(),
                            spring_.shown, session_->belt(), from, to, motionReduced());
            from = to;
        }
    }
    spring_.go(stage_.layout->wheelAngle(session_->spun()));
    if (turned.swing) spring_.swing(*turned.swing);
    if (motionReduced()) spring_.jump(spring_.target);
    placeCards();
    interaction_.setHovered(std::nullopt);
    updateLabel(true);
    updateLooks(true, false);
    stage_.animateWrap(wraps, !motionReduced());
    announceFront();
    told("turned");
    askPictures(std::nullopt);
}

void Wheel::choose(Mode mode, bool keepingKinds) {
    interaction_.choseMode();
    if (!session_) return;
    switch (session_->setMode(mode)) {
        case Session::Switched::unchanged:
            return;
        case Session::Switched::refused:
            sayBeep();
            return;
        case Session::Switched::changed:
            reshow(false, keepingKinds);
            return;
    }
}

void Wheel::keysChanged(std::uint64_t flags) {
    if (!session_ || !interaction_.heldKeys()) return;
    if (EventFlags::cut(flags) & EventFlags::cut(*interaction_.heldKeys())) return;
    interaction_.letGoOfKeys();
    keyWatch_.cancel();
    if (!OnRelease::focuses(settings_.focusOnRelease(), true, interaction_.stayed())) return;
    log("the shortcut's keys let go: the window in front is focused");
    act(Action::focus);
}

void Wheel::focus(const Window& chosen, Action action) {
    // The window may be one of the session's own, which the close below lets go.
    const Window window = chosen;
    if (!Actions::applies(action, window.state, source_.canAct(), source_.canShade())) {
        sayBeep();
        return;
    }
    std::optional<Rect> onto;
    if (panel_ && (settings_.bringToScreen() || window.state == WindowState::offScreen())) {
        const QRect& v = screen_.visible;
        onto = Rect(v.x(), v.y(), v.width(), v.height());
    }
    close("a window focused");
    told("focused");
    // The panel's unmapping goes to the server now, before the window is raised, so that the raise
    // is not drawn under it.
    if (xcb_connection_t* toolkit = UiWindow::toolkitConnection()) xcb_flush(toolkit);
    WindowSource* source = &source_;
    after(0.04, [source, window, onto] { source->focus(window, onto); });
}

void Wheel::close(const std::string& reason) {
    if (!panel_ && !session_) return;
    log(LogMessage("ended: ", reason));
    if (session_) settings_.setRememberedModes(session_->modeToRemember(), session_->windowsMode());
    session_.reset();
    interaction_ = Interaction(std::nullopt);
    dragFirst_.reset();
    dragHeld_.reset();
    ++generation_;
    keyWatch_.cancel();
    stopMonitors();
    spoken_.reset();
    if (view_) {
        // The view's other hooks stay: events still on their way to the hidden panel find no session,
        // and the next showing sets them again.
        view_->spokenParts = nullptr;
        view_->spokenName = nullptr;
        view_->stopLink();
    }
    if (panel_) {
        // Its event filter stays: a key still on its way to the hidden panel comes to the closed
        // wheel, which takes the show shortcut among them.
        panel_->onKeyboard = nullptr;
        panel_->dismiss();
        idlePanel_ = std::move(panel_);
    }
    view_ = nullptr;
    stage_.tearDown();
    bars_.tearDown();
    pictures_ = PictureStore<QImage>();
    waitingPictures_.clear();
    identities_.clear();
    pointer_.reset();
    source_.wheelClosed();
}

void Wheel::boardsChanged() {
    if (!session_) return;
    const std::map<std::uint32_t, WindowState> states = source_.boardStates();
    for (const Window& w : std::vector<Window>(session_->everything())) {
        if (!w.state.isBoard()) continue;
        auto found = states.find(w.number);
        if (found == states.end() || found->second == w.state) continue;
        apply(session_->changed(w.number, found->second));
        if (!session_) return;
    }
}

void Wheel::apply(Session::Change change) {
    switch (change) {
        case Session::Change::none:
            return;
        case Session::Change::repainted:
            updateActions();
            refreshFilterBar();
            updateBars();
            updateLabel(false);
            updateCaption();
            return;
        case Session::Change::reshown:
            reshow(false, false);
            return;
        case Session::Change::ended:
            close("no window left");
            return;
    }
}

void Wheel::reshow(bool swinging, bool keepingKinds) {
    const bool keep = keepingKinds && interaction_.atKinds();
    interaction_.backAtWheel();
    if (keep) interaction_.wentToKinds();
    const double shown = spring_.shown;
    const double target = spring_.target;
    layCards();
    if (swinging && !motionReduced() && std::abs(shown - target) > 0.001) {
        spring_.swing(shown - target);
        placeCards();
        updateLabel(true);
    }
    if (session_) {
        refreshFilterBar();
        updateBars();
    }
    askPictures(std::nullopt);
    announceFront();
}

void Wheel::frame(double seconds) {
    if (!panel_) return;
    const std::optional<int> front = frontCard();
    const bool atRest = std::abs(spring_.shown - spring_.target) <= LabelEntrance::near;
    if (labelEntrance_.arrives(atRest, stage_.isMoving(front)))
        stage_.raiseLabel(front, interaction_.hovered(), spring_.shown, !motionReduced());
    if (spring_.frame(seconds)) {
        placeCards();
        pointerMoved();
        return;
    }
    if (stage_.isMoving(front)) {
        LayerTransaction t(LayerTransaction::withoutActions());
        stage_.placeLabel(front, interaction_.hovered(), spring_.shown);
    }
}

// --- Refresh steps ---

void Wheel::refreshFilterBar() {
    if (!session_ || !panel_) return;
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        bars_.showFilter(session_->filterField(), interaction_.filterActive(), !motionReduced());
    }
    updateBars();
}

void Wheel::layCards() {
    if (!panel_ || !session_) return;
    LayerTransaction t(LayerTransaction::withoutActions());
    WindowSource* source = &source_;
    stage_.build(*session_, source_.canPicture(), [source](const Window& w) { return source->icon(w); }, pictures_);
    interaction_.setHovered(std::nullopt);
    if (session_->usesRow())
        if (const std::optional<Belt> belt = session_->belt()) stage_.layOutRow(*belt, 0);
    if (stage_.layout) spring_.jump(stage_.layout->wheelAngle(session_->spun()));
    placeCards();
    updateLabel(false);
    updateLooks(false, false);
}

void Wheel::placeCards() {
    if (!stage_.layout) return;
    LayerTransaction t(LayerTransaction::withoutActions());
    stage_.wheel->setTransform(Scene::wheel(spring_.shown));
    stage_.placeLabel(frontCard(), interaction_.hovered(), spring_.shown);
    for (const auto& card : stage_.cards) {
        const bool over = Projection::isTurnedOver(card->angle, spring_.shown);
        if (over == card->turnedOver) continue;
        card->turnedOver = over;
        card->face->setTransform(over ? Transform3D::scale(-1, 1, 1) : Transform3D::identity());
    }
}

void Wheel::updateLabel(bool moving) {
    if (!session_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    if (!labelEntrance_.changes({front->number, front->label()}, moving)) return;
    LayerTransaction t(LayerTransaction::withoutActions());
    stage_.cardLabel->removeAnimation("entrance");
    stage_.cardLabel->setOpacity(0);
}

void Wheel::updateLooks(bool animated, bool quick) {
    if (!session_ || !stage_.layout || stage_.cards.empty() || !frontCard()) return;
    spoken_.reset();
    double duration = 0;
    if (animated && !motionReduced()) duration = quick ? session_->scene().settleQuick : session_->scene().settle;
    stage_.paint(frontCard(), interaction_.hovered(), spring_.target, duration);
    updateCaption();
    if (!quick) updateActions();
}

void Wheel::updateCaption() {
    if (!session_ || !stage_.layout) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    const std::optional<int> hovered = interaction_.hovered();
    const bool hoverShown = hovered && *hovered >= 0 && std::size_t(*hovered) < session_->shown().size();
    const Window& of = hoverShown ? session_->shown()[std::size_t(*hovered)] : *front;
    LayerTransaction t(LayerTransaction::withoutActions());
    stage_.showCaption(of, front->label(), frontCard(), hovered, spring_.shown);
}

void Wheel::updateActions() {
    if (!session_ || !stage_.layout || !stage_.projection || !panel_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    {
        LayerTransaction t(LayerTransaction::withoutActions());
        bars_.showActions(Actions::row(front->state, source_.canShade()),
                          Spoken::saysNoAccessibility(source_.canAct(), session_->mode()),
                          stage_.projection->actionsFoot(), session_->scene().actionsHeight);
    }
    updateActionMarks();
}

void Wheel::updateBars() {
    if (!panel_ || !session_) return;
    spoken_.reset();
    if (!Modes::showsKinds(session_->has(Mode::boards), session_->mode())) interaction_.leftKinds();
    LayerTransaction t(LayerTransaction::withoutActions());
    bars_.showModes(session_->mode(), interaction_.atKinds(), *session_);
}

std::optional<int> Wheel::frontCard() const {
    if (!session_ || !session_->frontWindow()) return std::nullopt;
    return session_->front();
}

bool Wheel::hasCard(int index) const {
    return session_ && index >= 0 && std::size_t(index) < session_->shown().size() &&
           std::size_t(index) < stage_.cards.size();
}

}  // namespace ulv::orrelan
