// The words, routes, channel names and dictionary keys by which the hub commands the tool apps.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ulv::ControlProtocol {

// Published under "statusProtocol"; a positive value tells the hub the app understands commands.
inline constexpr int version = 10;

// The command words, in the order of `allCases`.
enum class Command {
    enable,
    disable,
    settings,
    hideIcon,
    showIcon,
    report,
    setKeys,
    quitRestoring,
    askAccess,
    askScreenRecording,
    menuChoose,
    menu,
    tour,
    tourReset,
    gather,
};

inline constexpr std::array<Command, 15> allCases{
    Command::enable,    Command::disable,   Command::settings,           Command::hideIcon,
    Command::showIcon,  Command::report,    Command::setKeys,            Command::quitRestoring,
    Command::askAccess, Command::askScreenRecording, Command::menuChoose, Command::menu,
    Command::tour,      Command::tourReset, Command::gather,
};

// The word as it travels.
std::string_view rawValue(Command command);
// The command whose word is exactly `word` (case-sensitive); none for any other text.
std::optional<Command> fromRaw(std::string_view word);

// By which way a command arrived.
enum class Route { notification, link };

// The commands that travel over the suite link; all others travel by notification.
const std::set<Command>& linked();
bool isLinked(Command command);
// A command is acted on only when it came its own way.
bool isActedOn(Command command, Route arrivingBy);
// The least time in seconds between two acts on the command; none when it is not paced.
std::optional<double> atMostOnceEvery(Command command);

// Notification names built from a bundle identifier.
std::string channel(std::string_view bundleID);          // commands by notification
std::string statusChannel(std::string_view bundleID);    // the app's status entry changed
std::string quittingChannel(std::string_view bundleID);  // the app is quitting
std::string tourEndedChannel(std::string_view bundleID); // the app's tour ended

// One name for every app: an app starts, stops or asks about recording keys.
inline constexpr std::string_view keysRecordingChannel = "suite.keys.recording";

// The keys of the status each app publishes.
namespace Key {
inline constexpr std::string_view enabled = "enabled";
inline constexpr std::string_view iconHidden = "hideMenuBarIcon";
inline constexpr std::string_view protocolVersion = "statusProtocol";
inline constexpr std::string_view appVersion = "statusVersion";
inline constexpr std::string_view permissions = "statusPermissions";
inline constexpr std::string_view loginItem = "statusLoginItem";
inline constexpr std::string_view screenRecording = "statusScreenRecording";
inline constexpr std::string_view keys = "statusKeys";
inline constexpr std::string_view tour = "statusTour";
inline constexpr std::string_view gathered = "statusGathered";
}  // namespace Key

namespace Gathered {
inline constexpr std::string_view summary = "summary";
inline constexpr std::string_view at = "at";
}  // namespace Gathered

// The values of "set-keys".
namespace SetKeys {
inline constexpr std::string_view request = "request";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view modifiers = "modifiers";
inline constexpr std::string_view keyCode = "keyCode";
inline constexpr std::string_view label = "label";
}  // namespace SetKeys

// The answer to "set-keys".
namespace KeysAnswer {
inline constexpr std::string_view request = "request";
inline constexpr std::string_view done = "done";
inline constexpr std::string_view refused = "refused";
}  // namespace KeysAnswer

// The values of "menu-choose".
namespace MenuChoose {
inline constexpr std::string_view path = "path";
inline constexpr std::string_view title = "title";
}  // namespace MenuChoose

// The answer to "menu".
namespace Menu {
inline constexpr std::string_view items = "items";
}  // namespace Menu

namespace Tour {
inline constexpr std::string_view outcome = "outcome";
inline constexpr std::string_view pid = "pid";
inline constexpr std::string_view window = "window";
inline constexpr std::string_view bundleID = "bundleID";
// The words of "statusTour".
inline constexpr std::string_view toDo = "todo";
inline constexpr std::string_view done = "done";
inline constexpr std::string_view showing = "showing";
// Window identifier of the hub's practice window.
inline constexpr std::string_view practiceWindowIdentifier = "suite.tour.practice";

// Notification names built from the bundle identifier of the hub addressed.
std::string askChannel(std::string_view hub);
std::string practiceChannel(std::string_view hub);
std::string practiceAnswerChannel(std::string_view hub);
std::string practiceCloseChannel(std::string_view hub);
}  // namespace Tour

// The words of "statusScreenRecording".
namespace ScreenRecording {
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view asked = "asked";
inline constexpr std::string_view missing = "missing";

std::string_view said(bool may, bool askedThisRun);
}  // namespace ScreenRecording

// The user information of the keys-recording channel.
namespace Recording {
inline constexpr std::string_view state = "state";
inline constexpr std::string_view pid = "pid";
inline constexpr std::string_view start = "start";
inline constexpr std::string_view stop = "stop";
inline constexpr std::string_view ask = "ask";
}  // namespace Recording

// The user information of ".quitting".
namespace Quitting {
inline constexpr std::string_view notTheUsers = "notTheUsers";

// {"notTheUsers": true} when the quit was not the user's; no user information otherwise.
std::optional<Plist::Dictionary> userInfo(bool notTheUsers);
// True only when the user information holds "notTheUsers" with the truth value true.
bool isNotTheUsers(const std::optional<Plist>& userInfo);
}  // namespace Quitting

}  // namespace ulv::ControlProtocol
