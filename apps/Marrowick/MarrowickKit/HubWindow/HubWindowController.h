// The hub window: a short introduction, the updates and permissions notices, one row per managed app
// with its switch, the keyboard-shortcuts panel, and a settings box with a main and an Advanced page.
// Built on the first show and kept; every refresh redraws it from the managed apps inside one read of
// their statuses, and while it shows it is kept current. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Rows/HubRow.h"
#include "MarrowickCore/Update/SuiteUpdate.h"
#include "MarrowickKit/Icons/AppIcon.h"
#include "MarrowickKit/Views/HubViews.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;
class QWidget;

namespace ulv {
class AppBasics;
class HoverButton;
}  // namespace ulv

namespace ulv::marrowick {

class Apps;
class Dot;
class HubFrame;
class Toggle;

// What the hub window opens of the hub's other windows and flows, and what it shows of updates.
struct HubWindowParts {
    std::function<void()> showKeys;
    std::function<void()> showPermissions;
    std::function<void()> showHowToUse;
    std::function<void(const std::map<Suite::App, std::string>& locations)> exportCrashReports;
    std::function<void(const std::map<Suite::App, std::string>& locations)> uninstall;
    // The updater: its current offers, the update progress shown, updating one app, offering all,
    // and its one ask per run to reopen a hub replaced on disk.
    std::function<std::vector<SuiteUpdate::Offer>()> offers;
    std::function<std::optional<UpdateShown>()> updateShown;
    std::function<void(Suite::App)> updateOnly;
    std::function<void()> offerUpdates;
    std::function<void()> askToReopenIfReplaced;
};

class HubWindowController : public QObject {
public:
    static constexpr const char* windowIdentifier = "hub.window";
    static constexpr const char* keysIdentifier = "hub.keys";
    static constexpr const char* advancedIdentifier = "hub.advanced";
    static constexpr int columnWidth = 640;
    // The identifier each control of a row carries: its app's bundle identifier.
    static constexpr const char* appProperty = "bundleID";

    // One app's row; its views belong to the window.
    struct Row {
        ManagedApp app;
        QLabel* icon = nullptr;
        QLabel* title = nullptr;
        Dot* dot = nullptr;
        QLabel* status = nullptr;
        QPushButton* install = nullptr;
        Toggle* toggle = nullptr;
        HoverButton* info = nullptr;
        HoverButton* settings = nullptr;
        HoverButton* update = nullptr;
        Tinted* crash = nullptr;
        QWidget* crashHolder = nullptr;
        QLabel* crashText = nullptr;
        QPushButton* report = nullptr;
        QPushButton* again = nullptr;
        QWidget* whole = nullptr;
        std::optional<bool> drawnInstalled;
        std::optional<AppIcon::Drawn> drawnIcon;
    };

    HubWindowController(Apps& apps, HubWindowParts parts);
    ~HubWindowController() override;

    void show();
    void refresh();
    // The screen frame of the switch of the app of that name, while the window shows.
    std::optional<Rect> switchFrame(const std::string& name) const;

    HubFrame* window() const { return window_.get(); }
    const std::map<std::string, Row>& rows() const { return rows_; }
    QWidget* infoPopover() const { return infoPopover_.data(); }
    QWidget* mainPage() const { return ownMain_; }
    QWidget* advancedPage() const { return ownAdvanced_; }
    HoverButton* advancedLink() const { return advancedLink_; }
    QWidget* updatesPanel() const { return updatesPanel_; }
    QLabel* updatesLine() const { return updatesLine_; }
    QWidget* permissionsPanel() const { return permissionsPanel_; }
    QLabel* permissionsLine() const { return permissionsLine_; }
    QPushButton* keysButton() const { return keysButton_; }
    QLabel* keysStatus() const { return keysStatus_; }
    QCheckBox* iconsCheckbox() const { return iconsCheckbox_; }
    QCheckBox* hidingCheckbox() const { return hidingCheckbox_; }
    QPushButton* gatherButton() const { return gatherButton_; }
    QLabel* gatherNote() const { return gatherNote_; }
    // The Advanced page's sections, in order.
    const std::vector<QWidget*>& advancedSections() const { return advancedSections_; }

    // Row actions, each given the control that sent it.
    void toggled(QObject* sender);
    void settingsPressed(QObject* sender);
    void namePressed(QObject* sender);
    void infoPressed(QObject* sender);
    void showMePressed(QObject* sender);
    void updateOnePressed(QObject* sender);
    void installPressed(QObject* sender);
    void reportPressed(QObject* sender);
    void againPressed(QObject* sender);
    // Window-level actions.
    void showKeys();
    void setUpPermissions();
    void updatePressed();
    void toggleAdvanced();
    void exportPressed();
    void resetTutorialPressed();
    void uninstallPressed();
    void gatherWindows();
    void toggleIcons();
    void toggleHiding();
    void showHowToUse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    QWidget* makeRow(const ManagedApp& app);
    void refreshRow(Row& row);
    // The update offers, read once for the whole of a refresh.
    const std::vector<SuiteUpdate::Offer>& offers();
    void refreshPanels();
    void refreshSettings();
    void installEnded(const ManagedApp& app, const std::optional<std::string>& problem);
    void showMainPage();
    const ManagedApp* appFor(QObject* sender) const;
    // The notice panels (kept in their fields), then the keys heading, the keys panel and the header.
    std::vector<QWidget*> makePanels();
    QWidget* makeSettingsBox();
    QWidget* section(const std::string& title, const std::optional<std::string>& note, QWidget* control, bool selectable);
    void windowClosed();
    AppBasics& basics();

    Apps& apps_;
    HubWindowParts parts_;
    std::unique_ptr<HubFrame> window_;
    std::map<std::string, Row> rows_;
    std::vector<QWidget*> appsParts_;
    QPointer<QPushButton> keysButton_;
    QLabel* keysStatus_ = nullptr;
    QWidget* ownMain_ = nullptr;
    QWidget* ownAdvanced_ = nullptr;
    HoverButton* advancedLink_ = nullptr;
    Tinted* updatesPanel_ = nullptr;
    QLabel* updatesLine_ = nullptr;
    QPushButton* updatesButton_ = nullptr;
    Tinted* permissionsPanel_ = nullptr;
    QLabel* permissionsLine_ = nullptr;
    QLabel* permissionsWarning_ = nullptr;
    QLabel* keysStatusIcon_ = nullptr;
    QPointer<QCheckBox> iconsCheckbox_;
    QPointer<QCheckBox> hidingCheckbox_;
    QPointer<QPushButton> gatherButton_;
    QPointer<QLabel> gatherNote_;
    QPointer<QWidget> gatherRow_;
    std::unique_ptr<AppBasics> basics_;
    QPointer<QWidget> infoPopover_;
    std::vector<QWidget*> advancedSections_;
    // Present only during a refresh.
    std::optional<std::vector<SuiteUpdate::Offer>> offersRead_;
};

}  // namespace ulv::marrowick
