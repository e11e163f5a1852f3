// Building Brellide's settings page once, and keeping its recorder, notes and check box in step with
// the settings and with what the controller learns about the shortcut.
#include "ZentrelKit/Settings/SettingsWindow.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/PressableParts.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "Platform/MainLoop/MainThread.h"

#include <QHBoxLayout>

namespace ulv::zentrel {

namespace {

constexpr int pageWidth = 408;
constexpr int noteWidth = 360;
constexpr int recorderWidth = 240;
constexpr const char* aboutLine = "Draw a box, then choose an app. Its window opens where you drew it.";
constexpr const char* howTo =
    "Hold two or more modifier keys, or press a shortcut and keep its modifier keys held. Move the pointer to draw a "
    "box, then release. Press Return to use the selected app, or type another name and press Return. Click or press "
    "Esc to cancel.";

std::string bundleID() { return AppInfo::bundleID().value_or(""); }

}  // namespace

std::string SettingsWindowController::offLine() {
    return "Turn on " + AppInfo::name() + " in " + std::string(Suite::hubName) + " to use its key combinations.";
}

SettingsWindowController::SettingsWindowController(Settings& settings) : settings_(settings) {}

SettingsWindowController::~SettingsWindowController() = default;

AppBasics& SettingsWindowController::basics() { return SettingsParts::basics(basics_, this, window_); }

bool SettingsWindowController::isOpen() const { return window_ && window_->isVisible(); }

QLabel* SettingsWindowController::offNote() {
    if (!offNote_) {
        offNote_ = new QLabel(QString::fromStdString(offLine()));
        offNote_->setWordWrap(true);
        SettingsParts::style(offNote_, Look::orange(), noteWidth);
        offNote_->setObjectName("zentrel.off");
        offNote_->setAccessibleName(offNote_->text());
    }
    return offNote_;
}

QCheckBox* SettingsWindowController::moveBox() {
    if (!moveBox_) {
        moveBox_ = new QCheckBox("Move active window when search is empty");
        moveBox_->setToolTip("Draw a box, clear the search field and press Return to move and resize the active window to fit.");
        moveBox_->setObjectName("zentrel.move");
        moveBox_->setFont(Look::regular());
        connect(moveBox_, &QCheckBox::toggled, this, [this] { toggleMove(); });
    }
    return moveBox_;
}

void SettingsWindowController::toggleMove() {
    MainThread::assertOn();
    if (moveBox_) settings_.setEmptyReturnMovesWindow(moveBox_->isChecked());
}

void SettingsWindowController::build() {
    Settings* s = &settings_;
    auto check = [](const SuiteKeys::Keys& keys) -> std::optional<std::string> {
        if (!keys.keyCode) return Settings::heldKeysRefusal(Keys::fromSuiteModifiers(keys.modifiers));
        return Settings::shortcutRefusal(keys);
    };
    auto commit = [s](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) {
        if (!keys.keyCode) reply(s->useHeldKeys(Keys::fromSuiteModifiers(keys.modifiers)));
        else reply(s->useShortcut(keys));
    };
    recorder_ = new HeldOrShortcutRecorder(Settings::drawID, Settings::drawWhat, bundleID(), recorderWidth, false,
                                           [s] { return s->currentKeys(); }, check, commit);
    recorder_->willBegin = [this] {
        said_.reset();
        note_->clear();
        note_->hide();
        fit();
    };
    recorder_->onOutcome = [this](const KeysRecorderOutcome& outcome) {
        if (outcome.is != KeysRecorderOutcome::Case::cancelled) said_ = outcome.text;
        refreshNotes();
    };

    note_ = new QLabel;
    note_->setWordWrap(true);
    SettingsParts::style(note_, Look::orange(), noteWidth);
    note_->hide();

    auto* keysRow = new QWidget;
    auto* row = new QHBoxLayout(keysRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* keysLabel = new QLabel("Keys:");
    keysLabel->setFont(Look::regular());
    row->addWidget(keysLabel, 0, Qt::AlignBaseline);
    row->addWidget(recorder_, 0, Qt::AlignBaseline);
    row->addStretch(1);
    QWidget* keysGroup = SettingsParts::group({keysRow, note_}, 4);

    QWidget* header = SettingsParts::header(MenuBar::icon("MenuBarIcon", 44, fallbackSymbol), AppInfo::name(), aboutLine);
    QWidget* page = SettingsParts::page({header, basics().accessView(), offNote(), keysGroup, moveBox(),
                                         SettingsParts::note(howTo), basics().switches({}, false, pageWidth)},
                                        16, nullptr, pageWidth);
    window_ = SettingsParts::window(page);
}

void SettingsWindowController::show() {
    MainThread::assertOn();
    const bool first = !window_;
    if (first) build();
    offNote()->setVisible(!settings_.enabled());
    {
        const QSignalBlocker quiet(moveBox());
        moveBox()->setChecked(settings_.emptyReturnMovesWindow());
    }
    refreshNotes();
    basics().refresh();
    SettingsParts::show(window_.get());
    if (first) PressableParts::publish(window_.get(), {"zentrel.move"});
}

void SettingsWindowController::refreshNotes() {
    MainThread::assertOn();
    if (!window_) return;
    recorder_->refresh();
    // The note is about one screen reader's own use of Control with Option; the screen readers of
    // this desktop do not take that pair, so its condition is never met here, whatever reader runs.
    constexpr bool voiceOverOn = false;
    std::optional<std::string> voiceOver;
    if (!settings_.shortcutInUse()) voiceOver = settings_.triggerKeys().voiceOverNote(voiceOverOn);
    std::optional<std::string> text;
    if (shortcutNotTaken)
        text = said_ ? *said_ : "Another app or Linux already uses " + settings_.currentKeys().display() + ". Choose another shortcut.";
    else
        text = said_ ? said_ : voiceOver;
    note_->setText(QString::fromStdString(text.value_or("")));
    note_->setVisible(text && !text->empty());
    fit();
}

void SettingsWindowController::enabledChanged() {
    if (!isOpen()) return;
    offNote()->setVisible(!settings_.enabled());
    fit();
}

void SettingsWindowController::useChanged() {
    if (!isOpen()) return;
    const QSignalBlocker quiet(moveBox());
    moveBox()->setChecked(settings_.emptyReturnMovesWindow());
}

void SettingsWindowController::accessChanged() {
    if (!isOpen()) return;
    basics().refresh();
    fit();
}

void SettingsWindowController::fit() {
    if (window_) SettingsParts::fit(window_.get());
}

}  // namespace ulv::zentrel
