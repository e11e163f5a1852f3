// Building the roll-up page once, and keeping its switches, recorders and notes in step with the
// feature and the trigger keys.
#include "ShadingKit/Page/SettingsWindowController.h"

#include "ShadingKit/Feature/ShadingFeature.h"
#include "ShadingKit/Feature/ShadingSettings.h"

#include "ShadingCore/Decide/ScreenRecordingAsk.h"
#include "ShadingCore/Feature/ShadingTexts.h"

#include "CommonCore/Keys/SuiteKeysFinding.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AppsThatCount.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "FeaturesSharedKit/Keys/KeyGestures.h"
#include "Platform/MainLoop/MainThread.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulv::ShadingKit {

namespace {

QLabel* headingLabel(const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text));
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// A note is styled once it has its text: its width follows the text, up to the width it wraps at.
QLabel* noteLabel() {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showNote(QLabel* note, const std::string& text, const QColor& colour, int width) {
    note->setText(QString::fromStdString(text));
    if (!text.empty()) SettingsParts::style(note, colour, width);
    note->setVisible(!text.empty());
}

void showNote(QLabel* note, const std::string& text, const QColor& colour) {
    showNote(note, text, colour, SettingsWindowController::recorderWidth);
}

void setRowVisible(QGridLayout* grid, int row, bool visible) {
    if (!grid) return;
    for (int column = 0; column < grid->columnCount(); ++column)
        if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget())
            item->widget()->setVisible(visible);
    grid->setRowMinimumHeight(row, 0);
}

std::string appID() { return AppInfo::bundleID().value_or(Suite::fennic()); }

constexpr int colourNoteWidth = 340;

}  // namespace

SettingsWindowController::SettingsWindowController(Settings& settings, KeyGestures& gestures)
    : settings_(settings), gestures_(gestures) {}

SettingsWindowController::~SettingsWindowController() = default;

QAbstractButton* SettingsWindowController::placeSegment(int index) const {
    return placeGroup_ ? placeGroup_->button(index) : nullptr;
}

KeysRecorder* SettingsWindowController::clickRecorder() const { return clickRecorder_; }
KeysRecorder* SettingsWindowController::shortcutRecorder() const { return shortcutRecorder_; }
KeysRecorder* SettingsWindowController::allRecorder() const { return allRecorder_; }

void SettingsWindowController::hook(KeysRecorder* recorder, std::optional<std::string>* outcome) {
    QPointer<QObject> alive(this);
    recorder->willBegin = [this, alive, outcome] {
        if (!alive) return;
        outcome->reset();
        refreshNotes();
    };
    recorder->onOutcome = [this, alive, outcome](const KeysRecorderOutcome& result) {
        if (!alive) return;
        if (result.is != KeysRecorderOutcome::Case::cancelled) *outcome = result.text;
        refreshNotes();
    };
}

QWidget* SettingsWindowController::makeContent() {
    MainThread::assertOn();
    clickRecorder_ = gestures_.eitherRecorder(ShadingFeature::click, recorderWidth).release();
    shortcutRecorder_ = gestures_.shortcutRecorder(ShadingFeature::shortcutID, recorderWidth).release();
    allRecorder_ = gestures_.shortcutRecorder(ShadingFeature::allShortcutID, recorderWidth).release();
    hook(clickRecorder_, &clickOutcome_);
    hook(shortcutRecorder_, &shortcutOutcome_);
    hook(allRecorder_, &allOutcome_);

    auto* triggers = new QWidget;
    auto* grid = new QGridLayout(triggers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    triggersGrid_ = grid;

    clickBox_ = new QCheckBox("Click with:");
    QObject::connect(clickBox_, &QCheckBox::toggled, this, [this] { toggleClick(); });
    shortcutBox_ = new QCheckBox("Active Window:");
    QObject::connect(shortcutBox_, &QCheckBox::toggled, this, [this] { toggleShortcut(); });
    allBox_ = new QCheckBox("All Windows:");
    QObject::connect(allBox_, &QCheckBox::toggled, this, [this] { toggleAll(); });

    placeLabel_ = new QLabel("Click on:");
    placeControl_ = new QWidget;
    placeControl_->setAccessibleName("Where to click");
    auto* segments = new QHBoxLayout(placeControl_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    placeGroup_ = new QButtonGroup(placeControl_);
    placeGroup_->setExclusive(true);
    int index = 0;
    for (const char* title : {"Title bar", "Anywhere on the window"}) {
        auto* segment = new QPushButton(title);
        segment->setCheckable(true);
        placeGroup_->addButton(segment, index++);
        segments->addWidget(segment);
    }
    QObject::connect(placeGroup_, &QButtonGroup::idClicked, this, [this](int) { choosePlace(); });

    clickNote_ = noteLabel();
    shortcutNote_ = noteLabel();
    allNote_ = noteLabel();

    grid->addWidget(headingLabel("With a click"), 0, 0, 1, 2);
    grid->addWidget(clickBox_, 1, 0);
    grid->addWidget(clickRecorder_, 1, 1);
    grid->addWidget(placeLabel_, 2, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(placeControl_, 2, 1);
    grid->addWidget(clickNote_, 3, 1);
    auto* second = headingLabel("With a keyboard shortcut");
    second->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(second, 4, 0, 1, 2);
    grid->addWidget(shortcutBox_, 5, 0);
    grid->addWidget(shortcutRecorder_, 5, 1);
    grid->addWidget(shortcutNote_, 6, 1);
    grid->addWidget(allBox_, 7, 0);
    grid->addWidget(allRecorder_, 7, 1);
    grid->addWidget(allNote_, 8, 1);
    for (int row : {3, 6, 8}) setRowVisible(grid, row, false);

    colourNote_ = noteLabel();
    recordingButton_ = new QPushButton("Allow\u2026");
    QObject::connect(recordingButton_, &QPushButton::clicked, this, [this] { allowRecording(); });
    auto* colour = SettingsParts::group({colourNote_, recordingButton_}, 8);
    built_ = true;

    expandButton_ = new QPushButton(QString::fromStdString(ShadingTexts::expandButton(0)));
    QObject::connect(expandButton_, &QPushButton::clicked, this, [this] { unshadeAll(); });

    std::vector<QWidget*> views{SettingsParts::header(
        MenuBar::icon("ShadingIcon", 44, "rectangle.topthird.inset.filled"), AppInfo::name(),
        std::string("Make room without losing your place. Roll a window up to its title bar with a click or a "
                    "shortcut."))};
    views.insert(views.end(), appsPartsAbove.begin(), appsPartsAbove.end());
    views.push_back(triggers);
    views.push_back(colour);
    views.push_back(expandButton_);
    views.push_back(SettingsParts::note(
        "Double-click a rolled-up bar to restore its window. All Windows rolls up every window on the current "
        "desktop. If any windows are rolled up, it rolls them all down instead. Boards stay as they are."));
    views.insert(views.end(), appsPartsBelow.begin(), appsPartsBelow.end());
    return SettingsParts::page(views, 18, nullptr, static_cast<int>(width));
}

void SettingsWindowController::refresh() {
    MainThread::assertOn();
    if (!built_ || !feature) return;
    const ShadingSwitches on = feature->switches();
    for (auto [box, value] : {std::pair{clickBox_.data(), on.shadeOnTitleBarClick},
                              std::pair{shortcutBox_.data(), on.shortcutOn}, std::pair{allBox_.data(), on.allShortcutOn}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(value);
    }
    clickRecorder_->setEnabled(on.shadeOnTitleBarClick);
    placeControl_->setEnabled(on.shadeOnTitleBarClick);
    QPalette text = placeLabel_->palette();
    text.setColor(QPalette::WindowText, on.shadeOnTitleBarClick ? placeLabel_->palette().color(QPalette::Active, QPalette::Text)
                                                                : placeLabel_->palette().color(QPalette::Disabled, QPalette::Text));
    placeLabel_->setPalette(text);
    if (auto* segment = placeGroup_->button(on.clickPlace == ClickPlace::anywhere ? 1 : 0)) {
        const QSignalBlocker quiet(placeGroup_);
        segment->setChecked(true);
    }
    shortcutRecorder_->setEnabled(on.shortcutOn);
    allRecorder_->setEnabled(on.allShortcutOn);

    const bool granted = feature->mayPictureTheScreen() == true;
    showNote(colourNote_, granted ? std::string() : ScreenRecordingAsk::line(), Look::orange(), colourNoteWidth);
    recordingButton_->setVisible(!granted);

    const std::size_t rolledUp = feature->shader().entries().size();
    expandButton_->setText(QString::fromStdString(ShadingTexts::expandButton(rolledUp)));
    expandButton_->setEnabled(rolledUp > 0);
    if (onResized) onResized();
}

void SettingsWindowController::refreshNotes() {
    MainThread::assertOn();
    if (!built_) return;
    std::string shortcutText = shortcutOutcome_.value_or(
        shortcutProblem.value_or(settings_.hotKeyWasReplaced() ? std::string(TriggerKeys::replacedNote) : std::string()));
    showNote(shortcutNote_, shortcutText, Look::orange());
    showNote(allNote_, allOutcome_.value_or(allShortcutProblem.value_or("")), Look::orange());

    if (feature) {
        std::optional<std::string> caution;
        if (feature->switches().shadeOnTitleBarClick) {
            const std::string clickID = KeyGestures::name(ShadingFeature::click);
            const std::string app = appID();
            for (const SuiteKeys::Entry& entry : gestures_.suiteKeys(app))
                if (entry.id == clickID) {
                    SuiteStatePreferences preferences;
                    caution = SuiteKeys::warning(entry, SuiteStateFile(preferences).keysExcept(app), {},
                                                 SuiteKeys::appsThatCount());
                    break;
                }
        }
        std::optional<std::string> refusal;
        if (gestures_.shortcutsNotTaken().contains(ShadingFeature::click)) {
            const auto shortcut = settings_.clickShortcut();
            refusal = shortcut ? "Another app or Linux already uses " + shortcut->display() + ". Choose another shortcut."
                               : std::string("Another app or Linux already uses this shortcut. Choose another shortcut.");
        }
        if (clickOutcome_)
            showNote(clickNote_, *clickOutcome_, Look::orange());
        else if (refusal)
            showNote(clickNote_, *refusal, Look::orange());
        else
            showNote(clickNote_, caution.value_or(""), Look::secondaryLabel(clickNote_));
    }
    setRowVisible(triggersGrid_, 3, !clickNote_->isHidden());
    setRowVisible(triggersGrid_, 6, !shortcutNote_->isHidden());
    setRowVisible(triggersGrid_, 8, !allNote_->isHidden());
    if (onResized) onResized();
}

void SettingsWindowController::willShow() {
    MainThread::assertOn();
    content();
    for (KeysRecorder* recorder : {clickRecorder(), shortcutRecorder(), allRecorder()})
        if (recorder) recorder->refresh();
    clickOutcome_.reset();
    shortcutOutcome_.reset();
    allOutcome_.reset();
    refreshNotes();
    refresh();
}

void SettingsWindowController::resignedKey() {
    for (KeysRecorder* recorder : {clickRecorder(), shortcutRecorder(), allRecorder()})
        if (recorder) recorder->cancel();
}

void SettingsWindowController::toggleClick() {
    if (feature) feature->setClickOn(clickBox_->isChecked());
}

void SettingsWindowController::choosePlace() {
    if (feature) feature->storeClickPlace(placeGroup_->checkedId() == 1 ? ClickPlace::anywhere : ClickPlace::titleBar);
}

void SettingsWindowController::toggleShortcut() {
    if (feature) feature->setShortcutOn(shortcutBox_->isChecked());
}

void SettingsWindowController::toggleAll() {
    if (feature) feature->setAllShortcutOn(allBox_->isChecked());
}

void SettingsWindowController::allowRecording() {
    if (feature) feature->allowScreenRecording();
}

void SettingsWindowController::unshadeAll() {
    if (!feature) return;
    feature->unshadeAll();
    refresh();
}

}  // namespace ulv::ShadingKit
