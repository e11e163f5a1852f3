// The wheel on screen: one showing of this desktop's windows as a turning 3D wheel, from the press
// of the show shortcut to the switch to the chosen window. It owns the showing's session, its panel
// and view, the stage and bars it draws with, the spring that turns it and the previews it keeps;
// windows, pictures and acts come from the window source.
#pragma once

#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Interaction/Interaction.h"
#include "OrrelanCore/Interaction/LabelEntrance.h"
#include "OrrelanCore/Keys/WheelKeys.h"
#include "OrrelanCore/Motion/Spring.h"
#include "OrrelanCore/Pictures/PictureStore.h"
#include "OrrelanCore/Session/Session.h"
#include "OrrelanKit/Bars/WheelBars.h"
#include "OrrelanKit/Settings/Settings.h"
#include "OrrelanKit/Source/WindowSource.h"
#include "OrrelanKit/Wheel/Panel.h"
#include "OrrelanKit/Wheel/WheelStage.h"
#include "Platform/Runtime/Subscription.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractNativeEventFilter;
class QKeyEvent;

namespace ulv::orrelan {

// Main thread only. Made once by the controller and kept for the app's life. Every answer of the
// window source carries the `generation` it was asked under and is dropped once that moved on; every
// callback handed out holds the wheel weakly.
class Wheel : public QObject {
public:
    // The screen the wheel shows on: its frame and visible frame (top-left coordinates) and scale.
    struct Screen {
        QRect frame;
        QRect visible;
        double scale = 1;
    };

    Wheel(WindowSource& source, Settings& settings);
    ~Wheel() override;
    Wheel(const Wheel&) = delete;
    Wheel& operator=(const Wheel&) = delete;

    // Told "opened", "turned" and "focused".
    std::function<void(const std::string&)> onEvent;
    // Every refusal sounds it; the system's bell by default.
    std::function<void()> beep;
    // Runs the work once on the main loop that many seconds from now, while the wheel lives.
    std::function<void(double seconds, std::function<void()> work)> after;
    // When false the panel is made but never shown, and no monitor or display link starts.
    bool putsItsPanelOnTheScreen = true;
    std::function<bool()> reducesMotion;
    // A screen reader runs (the session's accessibility status says so, read as the wheel shows).
    std::function<bool()> voiceOverIsOn;
    // The modifier keys held now, as event flags; while the keys are followed, as the watch has them.
    std::function<std::uint64_t()> keysNow;
    // Follows the modifier keys from the moment the shortcut fires, whatever holds the keyboard:
    // `changed` hears the flags held after each change, for as long as the subscription is kept.
    std::function<Subscription(std::function<void(std::uint64_t flags)> changed)> watchKeys;
    // Calls back on a later turn of the main loop, once every key the server sent the show
    // shortcut's hot keys before now has been handled, with the modifier keys the server held then
    // (none when it did not say).
    std::function<void(std::function<void(std::optional<std::uint64_t> flags)> then)> keysInOrder;
    // A key pressed in the wheel taken as one of the show shortcut's hot keys, which cannot hear it
    // while the wheel holds the keyboard (suite key code and modifier bits): whether it was one.
    std::function<bool(std::int64_t keyCode, int modifiers)> asHotKey;
    // The screen under the pointer, else the primary one.
    std::function<Screen()> screenToShowOn;
    // The identity of a window's app in its stored form (the desktop's one rule: its bundle
    // identifier, desktop entry or program), as the icons-only list names apps; none when unknown.
    std::function<std::optional<std::string>(const Window& window)> bundleIdentifier;

    // --- Opening, turning, release and closing ---
    // The controller's way in: opens the wheel, or turns it by one when it shows. `heldKeys`: the
    // shortcut's modifier flags when letting go of them is to switch; else none.
    void open(std::optional<std::uint64_t> heldKeys);
    // Positive forward.
    void turn(int by);
    void choose(Mode mode, bool keepingKinds);
    // The modifier flags held now; letting go of the held keys switches to the front window.
    void keysChanged(std::uint64_t flags);
    // Closes the wheel and raises the window, unless the action does not apply to it.
    void focus(const Window& window, Action action);
    // Closing twice logs once.
    void close(const std::string& reason);
    void boardsChanged();
    void apply(Session::Change change);
    void reshow(bool swinging, bool keepingKinds);
    // One display frame, `seconds` after the last.
    void frame(double seconds);

    // The wheel is open while a session is set.
    const std::optional<Session>& session() const { return session_; }
    bool isOpen() const { return session_.has_value(); }
    std::uint64_t generation() const { return generation_; }

    // --- Previews ---
    // With `again`, that window's preview anew; else every wanted one, nearest the front first.
    void askPictures(std::optional<std::uint32_t> again);
    void keep(const QImage& image, std::uint32_t of);
    const PictureStore<QImage>& pictures() const { return pictures_; }

    // --- Keys, clicks, scrolling and dragged files ---
    void handleKey(const WheelKeys::Pressed& pressed);
    void type(const std::string& letters);
    void deleteLetter();
    void setKeyAction(std::optional<Action> action);
    void pointerMoved();
    std::optional<Action> action(Point at) const;
    // `at` in view coordinates, origin bottom left.
    void click(int count, Point at);
    void scrolled(double distance);
    // Whether the drag is welcome; none when it ended or left the view.
    bool dragOver(std::optional<Point> at);
    void dragHoldEnded(int card, int hold);
    bool drop(const std::vector<std::filesystem::path>& files, Point at);

    // --- Acting on windows ---
    void act(Action action);
    void quitFrontApp();
    void windowClosed(std::uint32_t number);

    // --- Accessibility ---
    std::vector<SpokenPart*> spokenParts();
    std::string spokenName() const;
    void announceFront();

    // What a showing is drawn with, for the controller's and the tests' looks.
    WheelPanel* panel() const { return panel_.get(); }
    // The last showing's panel while the wheel is closed, kept for the next showing; none while open.
    const WheelPanel* idlePanel() const { return idlePanel_.get(); }
    WheelView* view() const { return view_; }
    const WheelStage& stage() const { return stage_; }
    const WheelBars& bars() const { return bars_; }
    const Interaction& interaction() const { return interaction_; }
    const Spring& spring() const { return spring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PictureRequest;

    void show(Session session);
    // The modifier keys heard from the watch.
    void heardKeys(std::uint64_t flags);
    // The modifier keys read out of order with the keys pressed before: a reading that lets go of
    // the held keys counts only once those keys were handled, and as the server has the keys then.
    void keysRead(std::uint64_t flags);
    // Nothing showed for a press: the source keeps nothing for the showing that did not come.
    void showedNothing();
    void present();
    void setUpLayers(Size size, double scale);
    void startMonitors();
    void stopMonitors();
    void foundInDock(std::vector<Window> windows);
    void refreshFilterBar();
    void layCards();
    void placeCards();
    void updateLabel(bool moving);
    void updateLooks(bool animated, bool quick);
    void updateCaption();
    void updateActions();
    void updateActionMarks();
    void updateBars();
    std::optional<Action> keptKeyAction(Action action, const WindowState& state) const;
    // An act on the window marked as acted on has answered: unmarked, and a failure beeps.
    bool endedActing(bool done);
    void keyEvent(const QKeyEvent& event);
    // A key that comes to the last showing's panel after the wheel closed; whether it was taken.
    bool keyAfterClosing(QObject* watched, QEvent* event);
    void stepPictures(std::shared_ptr<PictureRequest> request);
    // The requests made before the showing's first frame was on the screen, started once it is.
    void startWaitingPictures();
    bool motionReduced() const { return reducesMotion && reducesMotion(); }
    void sayBeep() const {
        if (beep) beep();
    }
    void told(const std::string& event) const {
        if (onEvent) onEvent(event);
    }
    std::optional<int> frontCard() const;
    bool hasCard(int index) const;

    WindowSource& source_;
    Settings& settings_;
    std::optional<Session> session_;
    std::uint64_t generation_ = 0;
    PictureStore<QImage> pictures_;
    std::vector<std::shared_ptr<PictureRequest>> waitingPictures_;
    // The app identities of this showing's windows, read once each.
    std::map<std::uint32_t, std::optional<std::string>> identities_;
    bool lookingInDock_ = false;
    // The watch of the modifier keys while the wheel waits for the held keys to be let go.
    Subscription keyWatch_;
    Interaction interaction_{std::nullopt};
    LabelEntrance labelEntrance_;
    std::unique_ptr<WheelPanel> panel_;
    // The last showing's panel, hidden: the next showing on a screen of the same frame takes it up
    // again rather than making the window, and its pixels' memory, anew.
    std::unique_ptr<WheelPanel> idlePanel_;
    WheelView* view_ = nullptr;
    WheelStage stage_;
    WheelBars bars_;
    // Tells when the panel's keyboard grab ends other than by closing: the keyboard went elsewhere.
    std::unique_ptr<QAbstractNativeEventFilter> keyboardWatch_;
    Spring spring_{0};
    std::optional<Point> pointer_;
    std::optional<std::vector<std::unique_ptr<SpokenPart>>> spoken_;
    std::optional<Point> dragFirst_;
    struct DragHeld {
        int card;
        Point anchor;
        int hold;
    };
    std::optional<DragHeld> dragHeld_;
    int dragHolds_ = 0;
    Screen screen_;
};

}  // namespace ulv::orrelan
