// Recording keys: while it records, the recorder takes all of its app's key events through one filter
// on the application, ends on a click elsewhere or when its window goes inactive, offers what the user
// chose to its owner and waits for the answer under a time-out.
#include "CommonKit/Ui/Recorders/KeysRecorder.h"

#include "CommonCore/Keys/SuiteKeysFinding.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonKit/Desktop/AppsThatCount.h"
#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace ulv {

namespace {

// The recorder of the app that started recording last.
WeakSelf<KeysRecorder>::Weak& activeRecorder() {
    static ProcessWide<WeakSelf<KeysRecorder>::Weak> one;
    return *one;
}

}  // namespace

KeysRecorder::KeysRecorder(std::string id, std::string what, SuiteKeys::Kind kind, std::string app, int width,
                           std::function<SuiteKeys::Keys()> current, Check check, Commit commit)
    : QPushButton(nullptr),
      accessibilityName_(what),
      app_(std::move(app)),
      id_(std::move(id)),
      kind_(kind),
      what_(std::move(what)),
      current_(std::move(current)),
      check_(std::move(check)),
      commit_(std::move(commit)) {
    MainThread::assertOn();
    setAutoDefault(false);
    setFixedWidth(width);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { clicked(); });
}

KeysRecorder::~KeysRecorder() {
    // The app must not stay marked as recording, with the keyboard held, after its recorder went;
    // the owner, which may be going with it, hears of nothing.
    if (isRecording()) letGo();
    self_.drop();
}

KeysRecorder* KeysRecorder::active() { return activeRecorder().lock(); }

void KeysRecorder::setAccessibilityName(std::string name) {
    accessibilityName_ = std::move(name);
    showTitles(false);
}

void KeysRecorder::setShowsNames(bool shows) {
    showsNames_ = shows;
    showTitles(false);
}

void KeysRecorder::refresh() {
    if (phase_.is == Phase::Case::showing) showTitles(false);
}

void KeysRecorder::cancel() {
    if (isRecording()) endWithoutChoice();
}

void KeysRecorder::clicked() {
    if (phase_.is == Phase::Case::showing)
        startRecording();
    else if (isRecording())
        endWithoutChoice();
}

void KeysRecorder::startRecording() {
    MainThread::assertOn();
    if (phase_.is != Phase::Case::showing) return;
    if (KeysRecorder* other = active(); other && other != this && other->isRecording()) other->endWithoutChoice();
    activeRecorder() = self_.weak();
    if (willBegin) willBegin();
    heldKeys_ = HeldKeysRecording{};
    modifiersDown_ = 0;
    if ((kind_ == SuiteKeys::Kind::shortcut || acceptsShortcut()) && outside.macOSShortcuts)
        systemShortcuts_ = outside.macOSShortcuts();
    keyWasPressed_ = false;
    phase_ = Phase::recording();
    qApp->installEventFilter(this);
    monitor_ = Subscription([this] {
        if (qApp) qApp->removeEventFilter(this);
    });
    if (inWindow()) {
        auto connection = QObject::connect(window()->windowHandle(), &QWindow::activeChanged, this, [this] {
            if (QWindow* shown = window()->windowHandle(); shown && !shown->isActive() && isRecording())
                endWithoutChoice();
        });
        resigning_ = Subscription([connection] { QObject::disconnect(connection); });
    }
    KeysRecording::begin(outside);
    if (onRecording) onRecording(true);
    showTitles(true);
}

void KeysRecorder::stopRecording() {
    letGo();
    if (onRecording) onRecording(false);
}

void KeysRecorder::letGo() {
    monitor_.cancel();
    resigning_.cancel();
    phase_ = Phase::showing();
    if (active() == this) activeRecorder() = {};
    KeysRecording::end();
}

void KeysRecorder::endWithoutChoice() {
    if (!isRecording()) return;
    stopRecording();
    showTitles(true);
    if (onOutcome) onOutcome(KeysRecorderOutcome::cancelled());
}

void KeysRecorder::keyPressed(std::int64_t keyCode, int modifiers, const std::string& label) {
    if (!isRecording()) return;
    if (keyCode == SuiteKeys::escapeKeyCode) {
        endWithoutChoice();
        return;
    }
    if (kind_ == SuiteKeys::Kind::shortcut || acceptsShortcut()) {
        offer(SuiteKeys::Keys(modifiers & SuiteKeys::modifiers, keyCode, label));
        return;
    }
    if (outside.beep) outside.beep();
}

void KeysRecorder::modifiersChanged(int modifiers) {
    if (!isRecording()) return;
    modifiersDown_ = modifiers & SuiteKeys::modifiers;
    if (!keyWasPressed_ && kind_ != SuiteKeys::Kind::shortcut) {
        if (auto finished = heldKeys_.update(modifiersDown_)) {
            offer(SuiteKeys::Keys(*finished));
            return;
        }
    }
    if (keyWasPressed_ && modifiersDown_ == 0) {
        keyWasPressed_ = false;
        heldKeys_ = HeldKeysRecording{};
    }
    showTitles(true);
}

void KeysRecorder::offer(const SuiteKeys::Keys& keys) {
    if (auto refusal = check_ ? check_(keys) : std::nullopt) {
        // The modifiers still held after a refused key are no gesture of their own when let go.
        if (keys.keyCode && modifiersDown_ != 0) keyWasPressed_ = true;
        if (outside.beep) outside.beep();
        showTitles(true);
        if (onOutcome) onOutcome(KeysRecorderOutcome::refused(*refusal));
        return;
    }
    stopRecording();
    const int attempt = ++attempt_;
    phase_ = Phase::setting(keys);
    setEnabled(false);
    showTitles(true);
    auto weak = self_.weak();
    answerWait_ = Timer::onMain(answerTimeout, false, 0.0, [weak, attempt, keys](Timer&) {
        if (KeysRecorder* self = weak.lock()) self->takeAnswer(attempt, keys, self->noAnswer);
    });
    if (!commit_) return;
    commit_(keys, [weak, attempt, keys](std::optional<std::string> answer) {
        MainThread::assertOn();
        if (KeysRecorder* self = weak.lock()) self->takeAnswer(attempt, keys, std::move(answer));
    });
}

void KeysRecorder::takeAnswer(int attempt, const SuiteKeys::Keys& keys, std::optional<std::string> answer) {
    if (attempt != attempt_ || phase_ != Phase::setting(keys)) return;
    // The timer may be the one calling, which its handler is allowed to end.
    answerWait_.reset();
    phase_ = Phase::showing();
    setEnabled(true);
    showTitles(true);
    if (answer) {
        if (onOutcome) onOutcome(KeysRecorderOutcome::refused(*answer));
        return;
    }
    const SuiteKeys::Kind kind = acceptsShortcut() && keys.keyCode ? SuiteKeys::Kind::shortcut : kind_;
    SuiteKeys::Entry entry(app_, id_, kind, keys.modifiers, keys.keyCode, keys.label, what_, true, true);
    entry.either = acceptsShortcut();
    std::optional<std::string> warning;
    if (warningFor) {
        warning = warningFor(entry);
    } else {
        SuiteStatePreferences preferences;
        warning = SuiteKeys::warning(entry, SuiteStateFile(preferences).keysExcept(app_), systemShortcuts_,
                                     SuiteKeys::appsThatCount());
    }
    if (onOutcome) onOutcome(KeysRecorderOutcome::saved(std::move(warning)));
}

RecorderTexts::Titles KeysRecorder::titles() const {
    switch (phase_.is) {
        case Phase::Case::showing: {
            SuiteKeys::Keys keys = current_ ? current_() : SuiteKeys::Keys();
            return {titleFor(keys), spokenDescription(keys)};
        }
        case Phase::Case::recording:
            return prompt();
        case Phase::Case::setting:
            break;
    }
    return RecorderTexts::setting(phase_.keys, spokenDescription(phase_.keys));
}

std::string KeysRecorder::titleFor(const SuiteKeys::Keys& keys) const { return RecorderTexts::shortcutTitle(kind_, keys); }

RecorderTexts::Titles KeysRecorder::prompt() const { return RecorderTexts::shortcutPrompt(modifiersDown_); }

std::string KeysRecorder::spokenDescription(const SuiteKeys::Keys& keys) const {
    return RecorderTexts::spokenKeys(kind_, keys);
}

void KeysRecorder::showTitles(bool announcing) {
    RecorderTexts::Titles shown = titles();
    setText(QString::fromStdString(shown.title));
    setAccessibleName(QString::fromStdString(RecorderTexts::accessibilityLabel(accessibilityName_, shown.spoken)));
    const bool announce = announcing && shown.spoken != spoken_ && inWindow();
    spoken_ = std::move(shown.spoken);
    if (!announce) return;
    // The toolkit has no announcement of its own: an alert on the recorder, whose accessible name now
    // holds the spoken text, is the nearest a screen reader is told.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool KeysRecorder::inWindow() const {
    const QWidget* top = window();
    return top && top->windowHandle() != nullptr;
}

bool KeysRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!isRecording()) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed, so that no shortcut of the app acts on the keys being recorded.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return takeKeyEvent(watched, event);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            takeMouseDown(watched, event);
            return false;
        default:
            return false;
    }
}

bool KeysRecorder::takeKeyEvent(QObject*, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int held = ModifierFlags::suiteKeys(key->modifiers());
    if (auto bit = ModifierFlags::ofModifierKey(key->key())) {
        // The toolkit reports a modifier key's own state before or after the change depending on
        // where the event came from; the key itself says which way it went.
        modifiersChanged(event->type() == QEvent::KeyPress ? held | *bit : held & ~*bit);
        return true;
    }
    // A key's release is not part of what is recorded.
    if (event->type() == QEvent::KeyRelease) return false;
    keyPressed(KeyLabel::keyCode(*key), held, KeyLabel::of(*key));
    return true;
}

void KeysRecorder::takeMouseDown(QObject* watched, QEvent* event) {
    // Presses reach the widget under the pointer whether they come from the display or from the
    // toolkit itself; the window they pass through first is not counted, nor a parent they pass on to
    // once the recording has ended.
    if (!watched->isWidgetType()) return;
    auto* press = static_cast<QMouseEvent*>(event);
    const bool ownWindow = static_cast<QWidget*>(watched)->window() == window();
    const bool onRecorder = ownWindow && rect().contains(mapFromGlobal(press->globalPosition().toPoint()));
    if (!onRecorder) endWithoutChoice();
}

bool KeysRecorder::event(QEvent* event) {
    // Moved to another window, or out of its own: what it recorded for is gone.
    if (event->type() == QEvent::ParentChange && isRecording()) endWithoutChoice();
    return QPushButton::event(event);
}

}  // namespace ulv
