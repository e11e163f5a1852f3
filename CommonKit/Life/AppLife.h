// The start-up and stop of every program, in the suite's order, shared by the six entries: the
// quit-restoring command line, one copy, the application, the launch services and the orderly quit.
#pragma once

#include "CommonKit/Life/ControlListener.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ulv {

class BasicSettingsWindow;

namespace AppLife {

// What a tool app brings to its start; everything else is the same for every tool app.
struct ToolApp {
    // The app's actions, made once the application and the launch services run. The shell passed in
    // offers the plain parts an app without its own yet uses.
    struct Shell {
        // The feature's switch, on at start; "enable" and "disable" set it.
        bool enabled = true;
        std::unique_ptr<BasicSettingsWindow> settings;
        // Set once the listener is made, for actions that publish after their own changes.
        ControlListener* listener = nullptr;
    };
    std::function<ControlListener::Actions(Shell&)> actions;
    // Shown when the user opens the running app again; the settings window when none is given.
    std::function<void(Shell&)> reopen;
    // Whether the app keeps the hub running (the shading app).
    bool keepsHub = false;
    // For apps that act on windows: whether the permission is granted, for the launch line.
    std::function<std::optional<bool>()> accessibility;
    std::string launchExtra;
    // An app with parts of its own: `launching` runs after the launch services and before the
    // listener, and may complete the actions with what it makes there (the tour); `launched` runs
    // once the listener and the hub keeper are there, and the app then writes its own launch line;
    // `quitting` runs as the application quits, before the listener closes its socket and says the
    // app is quitting.
    std::function<void(Shell&, ControlListener::Actions&)> launching;
    std::function<void(Shell&)> launched;
    std::function<void()> quitting;
    // After the event loop, while the application still exists: the app lets its parts go.
    std::function<void()> ended;
    // Whether the app takes the hub's commands at all (a test build of the shading app does not).
    bool listens = true;
};

// The services every program starts at launch, after the log is trimmed: crash intake, the hang watch
// and the orderly quit on signals.
void launchServices();

// The actions of an app that has no feature yet: the shell's switch and plain settings window, the
// login item, no shortcuts, no menu, no tour.
ControlListener::Actions basicActions(ToolApp::Shell& shell);

// The answers of an app that needs no permission and no Screen Recording, has no shortcuts (refusing
// every change with the sentence the hub shows) and nothing to gather; the rest is left as it is.
void answerWithoutShortcutsOrPermissions(ControlListener::Actions& actions);

// The whole life of a tool app; gives the exit status.
int runToolApp(int argc, char** argv, ToolApp app);
// What the hub's delegate brings to the hub's life. `entry` runs once the application exists and the
// hub claimed its bus name, before anything of the launch (the hub's own one-copy rule); `launch` runs
// next; `terminate` as the application quits; `ended` after the event loop. The delegate itself trims
// the log and starts the launch services, in its own order.
struct Hub {
    std::function<void()> entry;
    std::function<void()> launch;
    std::function<void()> terminate;
    std::function<void()> ended;
};

// The whole life of the hub.
int runHub(int argc, char** argv, Hub hub);

}  // namespace AppLife
}  // namespace ulv
