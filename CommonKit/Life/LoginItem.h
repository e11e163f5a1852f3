// The program's own "open at login" setting: an XDG autostart entry named by its bundle identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulv::LoginItem {

enum class Status { notRegistered, enabled, requiresApproval, notFound };

// Read from the autostart folder at each call: notFound outside a bundle, notRegistered without an
// entry or with one the user turned off (Hidden or X-GNOME-Autostart-enabled=false), enabled
// otherwise. An autostart entry needs nobody's approval.
Status status();

// On while enabled or waiting for approval.
bool isOn();
bool needsApproval();
// Writes (on) or removes (off) the entry. None on success; otherwise the reason, for the caller
// to log or show.
std::optional<std::string> set(bool on);
// The sentence that explains a login item waiting for approval; none in every other state.
std::optional<std::string> note();

// The rules above over a status, so that every state can be tried.
bool isOnFor(Status status);
bool needsApprovalFor(Status status);
std::optional<std::string> noteFor(Status status, std::string_view name, std::string_view pane);
// <autostart folder>/<bundle id>.desktop; none outside a bundle or for an identifier that is no
// single file name.
std::optional<std::string> entryFile();
// The entry's text, starting `executable` with no arguments; `name` is also the class the program's
// windows carry, by which the desktop ties them to the entry.
std::string entryText(std::string_view name, std::string_view executable);
// One argument of an Exec key: quoted, with the characters the quoting reserves escaped, "%"
// doubled, then escaped as a string value, so that any path reads back as itself.
std::string execArgument(std::string_view argument);
// Escapes a string value of a desktop entry.
std::string escapedValue(std::string_view value);

}  // namespace ulv::LoginItem
