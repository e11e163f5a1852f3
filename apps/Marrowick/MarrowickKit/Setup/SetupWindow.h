// The setup window: the first setup of the suite (which carried apps to install, which older copies
// quit first, the install with its progress line, a note on older login items, then the hub tour),
// and the short flow of its single permissions page. Closing a full setup marks the suite set up.
// Main thread only.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickCore/Setup/PermissionsPage.h"
#include "MarrowickCore/Setup/SetupFlow.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickCore/Versions/BundleVersion.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Install/SuiteInstall.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ulv::marrowick {

class HubFrame;

class SetupWindowController : public QObject {
public:
    static constexpr std::string_view windowIdentifier = "hub.setup";
    static constexpr std::string_view notEverything = "Not everything could be installed";

    // What the window reads of the suite's places and does outside itself.
    struct Seams {
        std::function<std::map<Suite::App, SuiteSetup::Choice>()> choices;
        std::function<SuiteSetup::QuitPlan(const std::set<Suite::App>& chosen)> quits;
        std::function<std::string()> appsFolder;
        std::function<std::optional<std::string>(Suite::App)> carried;
        std::function<std::string(Suite::App)> present;
        std::function<std::optional<BundleVersion>(const std::string& bundle)> version;
        std::function<bool()> testFolders;
        std::function<void(const std::vector<Suite::App>&, const SuiteSetup::QuitPlan&,
                           std::function<void(const std::string&)>, std::function<void(SuiteInstall::Outcome)>)>
            install;
        std::function<bool()> loginItemIsOn;
        std::function<std::optional<std::string>()> turnLoginItemOn;
        std::function<void()> openLoginItems;
        // The status record the development build of an app published.
        std::function<Plist::Dictionary(Suite::App)> saidByDevelopment;
        std::function<void(const std::string& text, QWidget* about)> announce;
        std::function<void(const ManagedApp&, Suite::App, std::function<void(bool)>)> restart;
        std::function<void(const LogMessage&)> say;

        static Seams live(Apps& apps);
    };

    explicit SetupWindowController(Apps& apps);
    SetupWindowController(Apps& apps, Seams seams);
    ~SetupWindowController() override;

    void show();
    void showPermissions();

    // The window's controls, as its pages are built and as tests press them.
    void tickInstall(QWidget* checkbox);
    void openLoginItems();
    void allowPressed(QWidget* button);
    void nextPressed();
    void backPressed();

    HubFrame* window() const { return window_.get(); }
    const SetupFlow& flow() const { return flow_; }
    const std::set<Suite::App>& chosen() const { return chosen_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QLabel* progress() const { return progress_; }
    QWidget* content() const;

private:
    struct PermissionRow {
        QPushButton* allow = nullptr;
        QLabel* state = nullptr;
    };

    void makeWindow();
    void redraw();
    std::vector<QWidget*> installPage();
    std::vector<QWidget*> loginItemsPage();
    std::vector<QWidget*> permissionsPage();
    QWidget* appRow(Suite::App app, const SuiteSetup::Choice& choice);
    QWidget* quitRow(const SuiteSetup::Quit& quit);
    QWidget* permissionRow(const SuiteSetup::Need& need);
    QWidget* row(const QIcon& icon, const std::string& title, const std::string& detail, QWidget* detailView,
                 QWidget* trailing);
    QWidget* panel(const std::vector<QWidget*>& rows);
    QIcon iconOf(Suite::App app);
    std::optional<ManagedApp> managedApp(Suite::App app) const;
    SuiteSetup::QuitPlan quitsNow() const;
    void install();
    void installFinished(const std::vector<std::string>& problems, std::optional<std::string> loginNote);
    void goOnAfterInstall();
    void finishSetup();
    void windowWillClose();
    // The full setup the permissions page interrupted, shown again at its page, or finished when its
    // walk ended while it was set aside.
    void takeUpSetAside();
    void startPermissionsWatch();
    void tickPermissionRows();
    std::optional<SuiteSetup::Tick> tick(const SuiteSetup::Need& need);
    void restartFromPage(const ManagedApp& app, Suite::App suiteApp);

    Apps& apps_;
    Seams seams_;
    std::unique_ptr<HubFrame> window_;
    SetupFlow flow_ = SetupFlow::setup();
    // The full setup while the permissions page replaces it during its install; the install's end
    // belongs to it alone.
    std::optional<SetupFlow> setAside_;
    QVBoxLayout* steps_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* contentBox_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* progress_ = nullptr;
    std::map<Suite::App, SuiteSetup::Choice> choices_;
    std::set<Suite::App> chosen_;
    std::optional<std::string> loginNote_;
    PermissionsPage permissions_;
    bool permissionRowsDrawn_ = false;
    std::map<SuiteSetup::Need, PermissionRow> permissionRows_;
};

}  // namespace ulv::marrowick
