// The order in which a program starts its services, and the order in which it stops them.
#include "CommonKit/Life/AppLife.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Desktop/BasicSettingsWindow.h"
#include "CommonKit/Life/CrashHandler.h"
#include "CommonKit/Life/CrashReports.h"
#include "CommonKit/Life/HangWatch.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Life/Launched.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Life/OneCopy.h"
#include "CommonKit/Life/QuitRestoringCommand.h"
#include "CommonKit/Life/Reopen.h"
#include "CommonKit/Life/Termination.h"
#include "CommonKit/Link/SuiteLink.h"
#include "CommonKit/Link/SuitePeer.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/MainLoop/QuitSignals.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"

#include <QApplication>

#include <memory>

namespace ulv::AppLife {

namespace {

constexpr std::size_t logLimit = 1'000'000;

// Reads this program's own seal while the application starts: the suite link, the managed apps and
// the signature checks all need it soon, and hashing the running image on the main thread would hold
// the launch. Whoever asks before it is done waits only for the rest of the reading.
std::unique_ptr<SerialQueue>& ownSealReader() {
    static std::unique_ptr<SerialQueue> queue;
    return queue;
}

// Before the application exists: nothing of the program has started yet.
void beforeTheApplication(int argc, char** argv, QuitRestoringCommand::Asking asking) {
    QuitRestoringCommand::runIfAsked(asking, argc, argv);
    CrashHandler::install();
    // Every thread made from here on, Qt's own included, leaves the quit signals to the main loop.
    blockQuitSignalsInThisThread();
    ownSealReader() = std::make_unique<SerialQueue>("suite.own-seal");
    ownSealReader()->async([] { SuitePeer::Own::live(); });
}

void startTheApplication(QApplication& app) {
    // The name a person knows the program by, as screen readers and window lists read it: the
    // toolkit gives it as the accessible application's name and as the class of every window's
    // WM_CLASS (read once, at the first window, so it is set before any), and it stands in the title
    // bar of a window without a title of its own, such as an alert. WM_CLASS's instance stays the
    // executable's code name.
    QCoreApplication::setApplicationName(QString::fromStdString(AppInfo::name()));
    app.setQuitOnLastWindowClosed(false);
    Notices::start();
}

// After the loop: the hang watch's last check, no more crash-report passes, and the bus's last
// notices on their way out.
int afterTheLoop(int status) {
    if (ownSealReader()) ownSealReader()->stop();
    HangWatch::stop();
    CrashReports::stop();
    if (auto id = AppInfo::bundleID()) BusName::isClaimed(*id);
    return status;
}

}  // namespace

void launchServices() {
    CrashReports::takeIn();
    HangWatch::start();
    Termination::quitProperlyOnSignals();
}

ControlListener::Actions basicActions(ToolApp::Shell& shell) {
    ControlListener::Actions actions;
    actions.isEnabled = [&shell] { return shell.enabled; };
    actions.setEnabled = [&shell](bool on) { shell.enabled = on; };
    actions.showSettings = [&shell] {
        if (!shell.settings) shell.settings = std::make_unique<BasicSettingsWindow>(AppInfo::name());
        shell.settings->show();
    };
    // No status item is shown yet, so there is nothing to hide beyond the stored setting.
    actions.setIconHidden = [](bool) {};
    actions.permissions = [] { return std::string("ok"); };
    actions.loginItemOn = [] { return LoginItem::isOn(); };
    return actions;
}

void answerWithoutShortcutsOrPermissions(ControlListener::Actions& a) {
    a.permissions = [] { return std::string("ok"); };
    a.loginItemOn = [] { return LoginItem::isOn(); };
    a.keys = [] { return std::vector<SuiteKeys::Entry>{}; };
    a.setKeys = [](const SuiteKeys::Entry&) -> std::optional<std::string> {
        return std::string("This app has no configurable shortcuts.");
    };
    a.askAccess = [] {};
    a.screenRecording = [] { return std::optional<bool>(); };
    a.screenRecordingAsked = [] { return false; };
    a.askScreenRecording = [] {};
    a.gather = [] {};
}

int runToolApp(int argc, char** argv, ToolApp tool) {
    beforeTheApplication(argc, argv, QuitRestoringCommand::Asking::command);
    // The hub that will command this app is checked once its own seal is known, while the app starts.
    if (tool.listens) ownSealReader()->async([] { SuiteLink::checkSendersAhead(); });
    QApplication app(argc, argv);
    startTheApplication(app);
    OneCopy::quitIfAnotherIsRunning(std::nullopt);

    ToolApp::Shell shell;
    auto actions = tool.actions ? tool.actions(shell) : basicActions(shell);
    if (auto id = AppInfo::bundleID()) {
        auto reopen = tool.reopen;
        auto show = actions.showSettings;
        Reopen::serve(*id, [&shell, reopen, show] {
            if (reopen)
                reopen(shell);
            else if (show)
                show();
        });
    }

    Log::trim(logLimit);
    HubKeeper::startHubWithApp();
    launchServices();
    if (tool.launching) tool.launching(shell, actions);
    // Connected before the listener's own step, so that the app puts everything back before its
    // socket closes and it says it is quitting.
    if (tool.quitting) QObject::connect(&app, &QCoreApplication::aboutToQuit, tool.quitting);
    std::optional<ControlListener> listener;
    if (tool.listens) {
        listener.emplace(std::move(actions));
        shell.listener = &*listener;
    }
    std::unique_ptr<HubKeeper> keeper;
    if (tool.keepsHub) {
        keeper = std::make_unique<HubKeeper>();
        keeper->start();
    }
    if (tool.launched)
        tool.launched(shell);
    else
        log(LogMessage(Launched::line(tool.accessibility ? tool.accessibility() : std::nullopt, tool.launchExtra)));
    int status = app.exec();
    shell.listener = nullptr;
    listener.reset();
    if (tool.ended) tool.ended();
    return afterTheLoop(status);
}

int runHub(int argc, char** argv, Hub hub) {
    beforeTheApplication(argc, argv, QuitRestoringCommand::Asking::politeQuit);
    QApplication app(argc, argv);
    startTheApplication(app);
    if (hub.entry) hub.entry();
    // The hub's window answers a reopen once it exists; until then a second launch only quits.
    if (auto id = AppInfo::bundleID()) Reopen::serve(*id, nullptr);
    if (hub.launch) hub.launch();
    if (hub.terminate) QObject::connect(&app, &QCoreApplication::aboutToQuit, hub.terminate);
    int status = app.exec();
    if (hub.ended) hub.ended();
    return afterTheLoop(status);
}

}  // namespace ulv::AppLife
