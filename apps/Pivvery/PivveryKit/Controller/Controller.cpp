// The controller's reactions to the pointer, clicks, menus, screens and settings, over its seams.
#include "PivveryKit/Controller/Controller.h"

#include "PivveryCore/Pointer/Clicks.h"
#include "PivveryCore/Pointer/Watching.h"

#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::pivvery {

namespace {

// While menus of our own are open, the highlight follows the pointer this often (seconds).
constexpr double menuTick = 0.05;

}  // namespace

Controller::Controller(SettingsStore& defaults, const std::function<ControllerSeams(Settings&)>& seams)
    : settings_(defaults),
      seams_(seams(settings_)),
      settingsWindow_(std::make_unique<SettingsWindowController>(settings_)),
      movement_(seams_.now()) {}

void Controller::showSettings() { settingsWindow_->show(); }

void Controller::listenToTests() {
    if (TestHook::isOn()) log(LogMessage("test hook enabled"));
}

Controller::~Controller() {
    self_.drop();
    if (stopWatching_) stopWatching_();
    if (stopMenuTick_) stopMenuTick_();
    for (const auto& overlay : overlays_) overlay->close();
}

void Controller::start() {
    MainThread::assertOn();
    auto weak = self_.weak();
    seams_.onScreensChange([weak] {
        if (auto* c = weak.lock()) c->followScreens();
    });
    if (seams_.onCompositorChange)
        seams_.onCompositorChange([weak] {
            if (auto* c = weak.lock()) c->followCompositor();
        });
    settings_.onChange = [weak] {
        if (auto* c = weak.lock()) c->followSettings();
    };
    rebuildOverlays();
    showAtPointer();
}

Movement::Options Controller::options() const {
    return Movement::Options{settings_.highlightOn(), settings_.hideWhenStill(), settings_.idleDelay()};
}

bool Controller::draws() const {
    return Watching::draws(settings_.enabled(), settings_.highlightOn(), settings_.clicksOn());
}

void Controller::rebuildOverlays() {
    for (const auto& overlay : overlays_) overlay->close();
    const bool drawing = draws();
    overlays_ = drawing ? seams_.makeOverlays() : ControllerSeams::Overlays{};
    builtFor_ = seams_.screens();
    for (const auto& overlay : overlays_) overlay->applySettings();
    setWatching(drawing);
}

void Controller::showAtPointer() {
    const Point p = seams_.pointer();
    movement_.show(p, seams_.now());
    for (const auto& overlay : overlays_) overlay->moveHighlight(p);
    applyHighlightShown();
    scheduleLook();
}

void Controller::applyHighlightShown() {
    const bool shown = movement_.highlightShown(seams_.now(), options());
    for (const auto& overlay : overlays_) overlay->setHighlightShown(shown, false);
}

void Controller::scheduleLook() {
    const auto at = movement_.fadeLook(options());
    if (!at || overlays_.empty()) {
        seams_.lookAt(std::nullopt, {});
        return;
    }
    auto weak = self_.weak();
    seams_.lookAt(*at, [weak] {
        if (auto* c = weak.lock()) c->applyHighlightShown();
    });
}

void Controller::pointerMoved(ControllerSeams::Motion motion) {
    const Point p = seams_.pointer();
    if (motion.mouseMoved) tellTour("pointer-moved", p);
    if (overlays_.empty()) return;
    const bool wasHeld = movement_.isHeld();
    // Held is judged against where the deltas would have taken the pointer: a jiggle that ends
    // where it began leaves it rightly in place.
    const bool moved =
        movement_.seen(p, seams_.now(), motion.deltasMove, [&] { return Movement::isAtEdge(p, seams_.screens()); });
    if (movement_.isHeld() != wasHeld)
        log(movement_.isHeld() ? LogMessage("the pointer is held by an app (the mouse moves, the pointer does not): clicks are not shown")
                               : LogMessage("the pointer moves again: clicks are shown"));
    if (!Watching::followsMoves(settings_.highlightOn())) return;
    if (!moved) {
        applyHighlightShown();
        return;
    }
    for (const auto& overlay : overlays_) overlay->moveHighlight(p);
    applyHighlightShown();
    scheduleLook();
}

void Controller::clicked(bool left) {
    const ClickShown shown = Clicks::shown(left, settings_.clicksOn(), movement_.isHeld());
    if (shown.kind() == ClickShown::Case::nothing) return;
    showAtPointer();
    if (shown.kind() == ClickShown::Case::highlight) return;
    const Point at = movement_.pointer().value_or(seams_.pointer());
    const Colour& colour = shown.left() ? settings_.leftClickColour() : settings_.rightClickColour();
    for (const auto& overlay : overlays_) overlay->ripple(colour, at);
    tellTour("clicked", seams_.pointer());
}

void Controller::menusChanged(bool open) {
    menusOpen_ = open ? menusOpen_ + 1 : std::max(0, menusOpen_ - 1);
    updateMenuTick();
}

void Controller::updateMenuTick() {
    if (menusOpen_ < 1) {
        if (stopMenuTick_) std::exchange(stopMenuTick_, nullptr)();
        return;
    }
    if (stopMenuTick_) return;
    auto weak = self_.weak();
    stopMenuTick_ = seams_.every(menuTick, [weak] {
        if (auto* c = weak.lock()) c->pointerMoved({});
    });
}

void Controller::followSettings() {
    if (draws() == !overlays_.empty())
        for (const auto& overlay : overlays_) overlay->applySettings();
    else
        rebuildOverlays();
    showAtPointer();
    settingsWindow_->settingChanged();
    if (onSettingsChanged) onSettingsChanged();
}

void Controller::followScreens() {
    if (seams_.screens() == builtFor_) return;
    rebuildInPlace();
}

// The frames are the same, but every overlay was made for the other way of drawing.
void Controller::followCompositor() { rebuildInPlace(); }

void Controller::rebuildInPlace() {
    rebuildOverlays();
    if (overlays_.empty()) return;
    const Point p = seams_.pointer();
    movement_.place(p);
    for (const auto& overlay : overlays_) overlay->moveHighlight(p);
    const bool shown = movement_.highlightShown(seams_.now(), options());
    for (const auto& overlay : overlays_) overlay->setHighlightShown(shown, true);
    scheduleLook();
}

void Controller::setWatching(bool on) {
    if (on) {
        if (stopWatching_) return;
        auto weak = self_.weak();
        stopWatching_ = seams_.watchInput(
            [weak](ControllerSeams::Motion motion) {
                if (auto* c = weak.lock()) c->pointerMoved(motion);
            },
            [weak](bool left) {
                if (auto* c = weak.lock()) c->clicked(left);
            },
            [weak](bool open) {
                if (auto* c = weak.lock()) c->menusChanged(open);
            });
        return;
    }
    if (!stopWatching_) return;
    std::exchange(stopWatching_, nullptr)();
    seams_.lookAt(std::nullopt, {});
    menusOpen_ = 0;
    updateMenuTick();
}

}  // namespace ulv::pivvery
