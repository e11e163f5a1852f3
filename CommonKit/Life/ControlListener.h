// Where the hub's commands enter a tool app: taken by notification or over the suite link, checked
// for their route and pace, carried out through the app's actions, and followed by the app's status.
#pragma once

#include "CommonCore/Protocol/CommandPace.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/State/SettingsStore.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Protocol/SuiteReply.h"
#include "CommonCore/State/SuiteStateStore.h"
#include "CommonKit/Link/CommandReceiver.h"
#include "CommonKit/Desktop/Tour.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/PropertyList/Plist.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace ulv {

class ControlListener {
public:
    // What the app does for each command, in its own terms; every closure runs on the main thread.
    // A closure left empty stands for an app without that part: false, none, "ok" or nothing done.
    struct Actions {
        std::function<bool()> isEnabled;
        std::function<void(bool)> setEnabled;
        std::function<void()> showSettings;
        std::function<void(bool)> setIconHidden;
        std::function<std::string()> permissions;
        std::function<bool()> loginItemOn;
        std::function<std::vector<SuiteKeys::Entry>()> keys;
        std::function<std::optional<std::string>(const SuiteKeys::Entry&)> setKeys;
        std::function<void()> askAccess;
        std::function<std::optional<bool>()> screenRecording;
        std::function<bool()> screenRecordingAsked;
        std::function<void()> askScreenRecording;
        // The status-item menu, owned by the app; nullptr for none.
        std::function<QMenu*()> menu;
        std::shared_ptr<Tour> tour;
        std::function<void()> gather;
    };

    // What the listener takes from the platform.
    struct Seams {
        std::shared_ptr<SettingsStore> store;
        std::shared_ptr<SuiteStateStore> suite;
        std::optional<std::string> bundleID;
        std::string appVersion;
        // The wall clock, for the moments the status records.
        std::function<Date()> now;
        // A clock that never goes back, for the pace: a clock set back cannot hold a command.
        std::function<Uptime()> uptime;
        // Hears the notices of a name for as long as the listener keeps what it gives.
        std::function<Subscription(const std::string& name, std::function<void(const std::optional<std::string>& object)>)>
            hear;
        std::function<void(const std::string& name, const std::optional<Plist::Dictionary>& userInfo)> post;
        std::function<void(std::function<void()>)> whenQuitting;
        std::function<bool()> settingsWindowIsKey;
        std::function<void()> quitRestoring;
        std::function<bool()> quitIsNotTheUsers;

        // The app's user defaults, the shared suite domain, the session bus and the application.
        static Seams live();
    };

    // Main thread. Makes and starts the listener; without a receiver it opens the app's socket.
    ControlListener(Actions actions, std::shared_ptr<CommandReceiver> receiver = nullptr);
    ControlListener(Actions actions, std::shared_ptr<CommandReceiver> receiver, Seams seams);
    ~ControlListener();
    ControlListener(const ControlListener&) = delete;
    ControlListener& operator=(const ControlListener&) = delete;

    // Carries out one command that came its own way, and gives the answer.
    SuiteReply handle(ControlProtocol::Command command, const Plist::Dictionary& values);

    // Builds the status record, keeps it, stores it under "status.<id>" and announces "<id>.status".
    void publish();
    // One publish on the main queue for any number of calls before it runs; none when nothing changed.
    void publishSoon();
    // Records what the app did for "gather", then publishes.
    void say(const std::string& gathered);

    // The status record as it stands now.
    Plist::Dictionary record() const;
    const std::optional<Plist::Dictionary>& lastPublished() const { return lastPublished_; }
    bool hasReceiver() const { return receiver_ != nullptr; }

    // "hideMenuBarIcon" in the program's own user defaults.
    static bool iconHidden();
    static void setIconHidden(bool hidden);

private:
    void heard(const std::optional<std::string>& object);
    SuiteReply linked(const SuiteCommand& command);
    bool paced(ControlProtocol::Command command);
    SuiteReply setKeys(const Plist::Dictionary& values);
    bool menuChoose(const Plist::Dictionary& values);

    Actions actions_;
    Seams seams_;
    std::shared_ptr<CommandReceiver> receiver_;
    CommandPace pace_;
    bool publishPending_ = false;
    std::optional<Plist::Dictionary> lastPublished_;
    std::optional<Plist::Dictionary> gathered_;
    Subscription hearing_;
    // What the handlers hold weakly: it reads null once the listener goes.
    WeakSelf<ControlListener> self_{this};
};

}  // namespace ulv
