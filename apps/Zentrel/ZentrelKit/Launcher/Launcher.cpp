// The launcher's panel and ghost on X11. The panel is a window the window manager leaves alone
// that is activated and holds a keyboard grab while open, so that the window manager's own shortcuts
// do not take the keys typed into it; a click elsewhere is a raw button press outside our windows.
// Where no compositing manager blends, the panel is shaped to its rounded back and the ghost to its
// outline.
#include "ZentrelKit/Launcher/Launcher.h"

#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/Input/RawInput.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "ZentrelCore/Box/Box.h"
#include "ZentrelCore/Launcher/LauncherField.h"
#include "ZentrelKit/Catalogue/AppIndex.h"
#include "ZentrelKit/Desk/RunningApps.h"
#include "ZentrelKit/Launcher/LauncherViews.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace ulv::zentrel {

namespace {

constexpr std::string_view testsOwnPrefix = "com.quembly.livetests.";

QRect qrect(const Rect& r) {
    return QRect(int(std::lround(r.minX())), int(std::lround(r.minY())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

void beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

}  // namespace

Launcher::Launcher(AppIndex& index, std::function<bool()> emptyReturnMovesWindow,
                   std::optional<LaunchFlow::Seams> flowSeams)
    : index_(index), movesWhenEmpty_(std::move(emptyReturnMovesWindow)), flowSeams_(std::move(flowSeams)),
      width_(LauncherField::widest) {
    MainThread::assertOn();
    // Made now, so that its first read is done long before the first box opens.
    running_ = RunningApps::shared();
    isDrawing = [] { return false; };
    panel_ = std::make_unique<LauncherPanel>(*this);
    ghost_ = std::make_unique<GhostPanel>();
    auto weak = self_.weak();
    index_.onChange = [weak] {
        if (Launcher* l = weak.lock()) {
            l->running_->changed();
            l->refreshIfTyping();
        }
    };
    clicks_ = std::make_unique<Input::RawInput>([weak](const std::vector<Input::RawInput::Event>& events,
                                                       const std::optional<Input::RawInput::State>& state) {
        Launcher* l = weak.lock();
        if (!l || !l->isOpen_) return;
        const bool pressed = std::any_of(events.begin(), events.end(), [](const Input::RawInput::Event& e) {
            return e.kind == Input::RawInput::Kind::buttonPress && !Input::RawInput::isScrollNotch(e.detail);
        });
        if (pressed && state && !l->onOurWindows(QPoint(int(state->x), int(state->y))))
            l->abandon("box abandoned by a click");
    });
}

Launcher::~Launcher() {
    self_.drop();
    index_.onChange = nullptr;
}

void Launcher::open(const Rect& box, const Rect& bounds) {
    MainThread::assertOn();
    notice_.closeAll();
    box_ = box;
    bounds_ = bounds;
    width_ = LauncherField::width(box);
    isOpen_ = true;
    ++openCount_;
    panel_->field()->clear();
    show({});
    fillFromFrontApp();
    ghost_->place(qrect(box));
    ghost_->present();
    layout();
    panel_->present();
    watchClicks();
}

void Launcher::fillFromFrontApp() {
    filledIn_.reset();
    const std::optional<RunningApps::Front> front = running_->front();
    if (!front) return;
    if (TestHook::isTestBuild() && !(front->identity && front->identity->starts_with(testsOwnPrefix))) return;
    const auto entry = LauncherField::filledIn(front->name, front->path, index_.apps());
    if (!entry) return;
    panel_->field()->setText(QString::fromStdString(entry->name));
    filledIn_ = entry->name;
    refresh();
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (results_[i] == *entry) {
            selected_ = int(i);
            markSelected();
        }
    Log::write(LogMessage("the launcher opened with ", entry->name, " filled in"));
}

void Launcher::refresh() {
    show(index_.ranked(text(), LauncherField::rows));
}

void Launcher::refreshIfTyping() {
    if (isOpen_ && !text().empty()) refresh();
}

void Launcher::textChanged() {
    if (!(filledIn_ && text() == *filledIn_)) filledIn_.reset();
    refresh();
}

void Launcher::show(std::vector<AppEntry> results) {
    results_ = std::move(results);
    selected_ = 0;
    panel_->showRows(results_, width_ - 2 * LauncherField::buffer);
    markSelected();
    if (isOpen_) layout();
}

void Launcher::markSelected() { panel_->markRow(selected_); }

void Launcher::layout() {
    panel_->setGeometry(qrect(LauncherField::frame(box_, bounds_, width_, results_.size())));
}

void Launcher::moveSelection(int by) {
    const int count = int(results_.size());
    if (count == 0) return;
    selected_ = ((selected_ + by) % count + count) % count;
    markSelected();
}

void Launcher::confirm() {
    const bool hasChoice = selected_ >= 0 && selected_ < int(results_.size());
    switch (LauncherField::onReturn(text(), hasChoice, movesWhenEmpty_ && movesWhenEmpty_())) {
    case LauncherField::OnReturn::openTheChosenApp:
        launch(results_[std::size_t(selected_)]);
        return;
    case LauncherField::OnReturn::moveTheFrontWindow:
        if (isOpen_ && Box::isUsable(box_)) {
            Log::write(LogMessage("Return with nothing typed: the window in front is moved into the box"));
            const Rect box = box_, bounds = bounds_;
            close();
            if (onCameToNothing) onCameToNothing();
            if (moveFrontWindow) moveFrontWindow(box, bounds);
        } else {
            beep();
        }
        return;
    case LauncherField::OnReturn::giveUpTheBox:
        abandon("box abandoned: Return with nothing typed");
        return;
    case LauncherField::OnReturn::nothing:
        beep();
        return;
    }
}

void Launcher::clicked(int row) {
    selected_ = row;
    confirm();
}

void Launcher::launch(const AppEntry& entry) {
    if (isOpen_ && Box::isUsable(box_)) {
        flow().launch(entry.url, box_, bounds_);
        return;
    }
    Log::write(LogMessage("asked to open ", std::filesystem::path(entry.url).filename().string(),
                          " with no box drawn; ignored"));
}

void Launcher::endPlacings() {
    if (flow_) flow_->endAll();
}

LaunchFlow& Launcher::flow() {
    if (flow_) return *flow_;
    LaunchFlow::Seams seams = flowSeams_ ? *flowSeams_ : LaunchFlow::Seams::live();
    auto weak = self_.weak();
    seams.launcherIsOpen = [weak] {
        Launcher* l = weak.lock();
        return l && l->isOpen_;
    };
    seams.openCount = [weak] {
        Launcher* l = weak.lock();
        return l ? l->openCount_ : 0;
    };
    seams.closeLauncher = [weak] {
        if (Launcher* l = weak.lock()) l->close();
    };
    seams.isDrawing = [weak] {
        Launcher* l = weak.lock();
        return l && l->isDrawing && l->isDrawing();
    };
    seams.couldNot = [weak](BoxFailure failure, const std::string& name, const Rect& box, bool beeps) {
        if (Launcher* l = weak.lock()) l->sayInTheBox(failure, name, box, beeps);
    };
    seams.placed = [weak] {
        if (Launcher* l = weak.lock(); l && l->onPlaced) l->onPlaced();
    };
    flow_ = LaunchFlow::make(std::move(seams), [](const LogMessage& m) { Log::write(m); });
    return *flow_;
}

void Launcher::sayInTheBox(BoxFailure failure, const std::string& appName, const Rect& box, bool beeps) {
    MainThread::assertOn();
    const std::string title = BoxNoticeText::title(appName, failure);
    const std::string reason = BoxNoticeText::reason(failure);
    Log::write(LogMessage("said in the box: ", title, " ", reason));
    if (beeps) beep();
    notice_.show(title, reason, box);
    if (onCameToNothing) onCameToNothing();
}

void Launcher::watchClicks() {
    clicks_->watch({Input::RawInput::Kind::buttonPress});
}

void Launcher::stopWatchingClicks() { clicks_->watch({}); }

bool Launcher::onOurWindows(QPoint at) const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->frameGeometry().contains(at))
            return true;
    return false;
}

void Launcher::close() {
    MainThread::assertOn();
    if (!isOpen_) return;
    isOpen_ = false;
    panel_->forgetPress();
    filledIn_.reset();
    stopWatchingClicks();
    panel_->dismiss();
    ghost_->hide();
}

void Launcher::abandon(const std::string& sentence) {
    MainThread::assertOn();
    if (!isOpen_) return;
    Log::write(LogMessage(sentence));
    close();
    if (onCameToNothing) onCameToNothing();
}

void Launcher::keyboardWentElsewhere() { abandon("box abandoned: the keyboard went elsewhere"); }

void Launcher::displaysChanged() {
    MainThread::assertOn();
    if (!isOpen_) return;
    const Rect cocoaBox = Screens::cocoa(box_);
    for (const Screens::Screen& s : Screens::screens()) {
        const Rect& f = s.frame;
        const bool whole = cocoaBox.minX() >= f.minX() && cocoaBox.maxX() <= f.maxX() && cocoaBox.minY() >= f.minY() &&
                           cocoaBox.maxY() <= f.maxY();
        if (!whole) continue;
        bounds_ = Screens::usableArea(s);
        ghost_->place(qrect(box_));
        layout();
        return;
    }
    abandon("box abandoned: the displays changed");
}

QWidget* Launcher::panel() const { return panel_.get(); }
QWidget* Launcher::ghost() const { return ghost_.get(); }
std::string Launcher::text() const { return panel_->field()->text().toStdString(); }
bool Launcher::holdsKeyboard() const { return isOpen_ && panel_ && panel_->holdsKeyboard(); }

}  // namespace ulv::zentrel
