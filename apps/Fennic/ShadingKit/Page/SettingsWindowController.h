// The roll-up feature's part of the settings window: the click with its keys and place, the two
// shortcuts with their switches and recorders and the notes under each, the note and button for the
// screen's pictures, and the button that rolls every window down.
#pragma once

#include "FeaturesSharedKit/Feature/FeaturePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QButtonGroup;

namespace ulv {

class HeldOrShortcutRecorder;
class KeyGestures;
class KeysRecorder;
class ShadingFeature;
class ShortcutRecorder;

namespace ShadingKit {

class Settings;

// Main thread only.
class SettingsWindowController : public FeaturePage {
public:
    static constexpr double width = 468;
    static constexpr int recorderWidth = 226;

    SettingsWindowController(Settings& settings, KeyGestures& gestures);
    ~SettingsWindowController() override;

    double pageWidth() const override { return width; }
    QWidget* makeContent() override;
    void willShow() override;
    void resignedKey() override;

    // Nothing before the content is made, or once the feature is gone.
    void refresh();
    void refreshNotes();

    // Set by the feature; none once it is gone.
    ShadingFeature* feature = nullptr;
    // Written by the feature's hot-key registration.
    std::optional<std::string> shortcutProblem;
    std::optional<std::string> allShortcutProblem;

    // The actions.
    void toggleClick();
    void choosePlace();
    void toggleShortcut();
    void toggleAll();
    void allowRecording();
    void unshadeAll();

    // The parts, for those who look at them (tests among them); none before the content is made.
    QCheckBox* clickBox() const { return clickBox_; }
    QCheckBox* shortcutBox() const { return shortcutBox_; }
    QCheckBox* allBox() const { return allBox_; }
    QAbstractButton* placeSegment(int index) const;
    QLabel* placeLabel() const { return placeLabel_; }
    QLabel* clickNote() const { return clickNote_; }
    QLabel* shortcutNote() const { return shortcutNote_; }
    QLabel* allNote() const { return allNote_; }
    QLabel* colourNote() const { return colourNote_; }
    QPushButton* recordingButton() const { return recordingButton_; }
    QPushButton* expandButton() const { return expandButton_; }
    KeysRecorder* clickRecorder() const;
    KeysRecorder* shortcutRecorder() const;
    KeysRecorder* allRecorder() const;
    bool isBuilt() const { return built_; }

private:
    void hook(KeysRecorder* recorder, std::optional<std::string>* outcome);

    Settings& settings_;
    KeyGestures& gestures_;
    QPointer<QCheckBox> clickBox_;
    QPointer<QCheckBox> shortcutBox_;
    QPointer<QCheckBox> allBox_;
    QPointer<QWidget> placeControl_;
    QButtonGroup* placeGroup_ = nullptr;
    QPointer<QLabel> placeLabel_;
    QPointer<QLabel> colourNote_;
    QPointer<QPushButton> recordingButton_;
    QPointer<QPushButton> expandButton_;
    bool built_ = false;
    QPointer<HeldOrShortcutRecorder> clickRecorder_;
    QPointer<ShortcutRecorder> shortcutRecorder_;
    QPointer<QLabel> clickNote_;
    QPointer<QLabel> shortcutNote_;
    QPointer<ShortcutRecorder> allRecorder_;
    QPointer<QLabel> allNote_;
    std::optional<std::string> allOutcome_;
    QPointer<QGridLayout> triggersGrid_;
    std::optional<std::string> clickOutcome_;
    std::optional<std::string> shortcutOutcome_;
};

}  // namespace ShadingKit
}  // namespace ulv
