// The words, routes, channel names and dictionary keys by which the hub commands the tool apps.
#include "CommonCore/Protocol/ControlProtocol.h"

namespace ulv::ControlProtocol {

namespace {

std::string joined(std::string_view id, std::string_view ending) {
    std::string name{id};
    name += ending;
    return name;
}

}  // namespace

std::string_view rawValue(Command command) {
    switch (command) {
    case Command::enable: return "enable";
    case Command::disable: return "disable";
    case Command::settings: return "settings";
    case Command::hideIcon: return "hide-icon";
    case Command::showIcon: return "show-icon";
    case Command::report: return "report";
    case Command::setKeys: return "set-keys";
    case Command::quitRestoring: return "quit-restoring";
    case Command::askAccess: return "ask-access";
    case Command::askScreenRecording: return "ask-screen-recording";
    case Command::menuChoose: return "menu-choose";
    case Command::menu: return "menu";
    case Command::tour: return "tour";
    case Command::tourReset: return "tour-reset";
    case Command::gather: return "gather";
    }
    return "";
}

std::optional<Command> fromRaw(std::string_view word) {
    for (Command command : allCases)
        if (rawValue(command) == word) return command;
    return std::nullopt;
}

const std::set<Command>& linked() {
    static const std::set<Command> commands{Command::setKeys,    Command::askAccess, Command::askScreenRecording,
                                            Command::menuChoose, Command::menu,      Command::tour,
                                            Command::tourReset,  Command::gather};
    return commands;
}

bool isLinked(Command command) { return linked().contains(command); }

bool isActedOn(Command command, Route arrivingBy) {
    return isLinked(command) == (arrivingBy == Route::link);
}

std::optional<double> atMostOnceEvery(Command command) {
    switch (command) {
    case Command::askAccess:
    case Command::askScreenRecording: return 20;
    case Command::tour: return 2;
    case Command::gather: return 1;
    default: return std::nullopt;
    }
}

std::string channel(std::string_view bundleID) { return joined(bundleID, ".control"); }
std::string statusChannel(std::string_view bundleID) { return joined(bundleID, ".status"); }
std::string quittingChannel(std::string_view bundleID) { return joined(bundleID, ".quitting"); }
std::string tourEndedChannel(std::string_view bundleID) { return joined(bundleID, ".tourEnded"); }

namespace Tour {
std::string askChannel(std::string_view hub) { return joined(hub, ".tour.ask"); }
std::string practiceChannel(std::string_view hub) { return joined(hub, ".tour.practice"); }
std::string practiceAnswerChannel(std::string_view hub) { return joined(hub, ".tour.practice.answer"); }
std::string practiceCloseChannel(std::string_view hub) { return joined(hub, ".tour.practice.close"); }
}  // namespace Tour

namespace ScreenRecording {
std::string_view said(bool may, bool askedThisRun) {
    if (may) return ok;
    return askedThisRun ? asked : missing;
}
}  // namespace ScreenRecording

namespace Quitting {
std::optional<Plist::Dictionary> userInfo(bool notTheUsers) {
    if (!notTheUsers) return std::nullopt;
    return Plist::Dictionary{{std::string{Quitting::notTheUsers}, Plist(true)}};
}

bool isNotTheUsers(const std::optional<Plist>& userInfo) {
    if (!userInfo) return false;
    const Plist* entry = userInfo->find(notTheUsers);
    if (!entry) return false;
    const bool* truth = entry->asBoolean();
    return truth && *truth;
}
}  // namespace Quitting

}  // namespace ulv::ControlProtocol
