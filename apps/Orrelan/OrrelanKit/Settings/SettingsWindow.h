// Quistel's settings window: the shortcut recorder with its note, the window-previews note, the two
// switches, the apps that always show icons, the wheel's keys, and the common section.
#pragma once

#include "OrrelanKit/Settings/Settings.h"

#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFileDialog>

namespace ulv {
class ShortcutRecorder;
}

namespace ulv::orrelan {

// Main thread only. The window is built on the first show and kept; closing it only hides it.
class SettingsWindowController : public QObject {
public:
    static constexpr std::string_view fallbackSymbol = "rectangle.3.group";

    // Whether window pictures may be taken now (always on this desktop), and whether this is a test
    // build; both as the window reads them at each refresh.
    struct Seams {
        std::function<bool()> mayPicture;
        bool testBuild = false;
        static Seams live();
    };

    explicit SettingsWindowController(Settings& settings, Seams seams = Seams::live());
    ~SettingsWindowController() override;

    void show();
    // Brings every part up to date; nothing before the window is built.
    void refresh();

    // Set by the controller when the desktop refused the shortcut; a different text refreshes.
    const std::optional<std::string>& shortcutProblem() const { return shortcutProblem_; }
    void setShortcutProblem(std::optional<std::string> problem);
    std::function<void()> onAllowPictures;

    // The controls' actions.
    void toggleBring();
    void toggleRelease();
    void askForPictures();
    // The chooser of desktop entries, as a sheet on the window (modal without one).
    void chooseIconsOnly();
    void removeIconsOnly(QPushButton* sender);
    // What a confirmed chooser does with the chosen entry files.
    void addIconsOnly(const std::vector<std::string>& entryFiles);

    // What people and tests look at; none before the window is built.
    SettingsParts::SettingsWindow* window() const { return window_.get(); }
    ShortcutRecorder* recorder() const { return recorder_; }
    QLabel* shortcutNote() const { return shortcutNote_; }
    QLabel* picturesNote() const { return picturesNote_; }
    QPushButton* allowPicturesButton() const { return allowPictures_; }
    QCheckBox* bringBox() const { return bringBox_; }
    QCheckBox* releaseBox() const { return releaseBox_; }
    QLabel* releaseNote() const { return releaseNote_; }
    QWidget* iconsOnlyRows() const { return iconsOnlyRows_; }
    QPushButton* addIconsOnlyButton() const { return addIconsOnly_; }
    QFileDialog* chooser() const { return chooser_; }
    AppBasics* basics() const { return basics_.get(); }

    // The name and icon a listed identifier is shown with: a suite app's, a desktop entry's, else the
    // identifier itself with the generic application icon.
    struct Listed {
        std::string name;
        QIcon icon;
    };
    static Listed listed(const std::string& identifier);
    // The desktop file ID of an entry file in one of the applications folders; none for a file
    // elsewhere or one that is no application's entry.
    static std::optional<std::string> entryID(const std::string& file);
    // The keys of the wheel, as the note under the switches gives them.
    static std::string keysNote();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void rebuildIconsOnlyRows();

    Settings& settings_;
    Seams seams_;
    std::optional<std::string> shortcutProblem_;
    std::unique_ptr<SettingsParts::SettingsWindow> window_;
    ShortcutRecorder* recorder_ = nullptr;
    std::optional<std::string> passingNote_;
    bool passingNoteShown_ = false;
    QPointer<QLabel> shortcutNote_;
    QPointer<QLabel> picturesNote_;
    QPointer<QCheckBox> bringBox_;
    QPointer<QCheckBox> releaseBox_;
    QPointer<QLabel> releaseNote_;
    QPointer<QPushButton> allowPictures_;
    QPointer<QWidget> iconsOnlyRows_;
    QVBoxLayout* iconsOnlyLayout_ = nullptr;
    QPointer<QPushButton> addIconsOnly_;
    QPointer<QFileDialog> chooser_;
    std::unique_ptr<AppBasics> basics_;
};

}  // namespace ulv::orrelan
