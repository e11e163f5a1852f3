// The desktop entries of installed applications, as GIO's desktop app info reads them: what the
// suite needs of an entry to name, picture, recognise and launch the application.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv {

struct DesktopAction {
    std::string id;    // the action's name in the entry ("new-window")
    std::string name;  // localized
    friend bool operator==(const DesktopAction&, const DesktopAction&) = default;
};

// Entries that are Hidden, whose TryExec or Exec program cannot be found, or that are not of an
// application, are never read: the desktop counts them as not installed.
struct DesktopEntry {
    std::string id;                            // its desktop file ID ("org.example.Notes.desktop")
    std::string path;                          // the file it was read from
    std::string name;                          // localized, as the user's language asks
    std::optional<std::string> icon;           // an icon theme name, or a file's path
    std::optional<std::string> startupWMClass;
    std::string exec;                          // Exec as written, field codes and all
    std::optional<std::string> tryExec;
    std::string executable;                    // the program Exec runs
    bool noDisplay = false;
    bool shown = true;                         // listed in menus: not NoDisplay, and meant for this desktop
    bool takesFiles = false;                   // Exec takes files (%f, %F)
    bool takesURLs = false;                    // Exec takes URLs (%u, %U)
    std::vector<DesktopAction> actions;        // in the entry's order
    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;

    // The action with the given ID, when the entry has it.
    const DesktopAction* action(const std::string& actionID) const;
};

namespace DesktopEntries {

// The folders entries are read from, the first shadowing the later ones: the user's own
// ($XDG_DATA_HOME/applications), then each of $XDG_DATA_DIRS's. They may not exist.
std::vector<std::string> folders();

// Every installed entry, ordered by the folder it comes from (as folders() gives them), then by ID.
std::vector<DesktopEntry> all();

// The entry with this ID, as the folders' precedence has it; none when there is none.
std::optional<DesktopEntry> byID(const std::string& id);

// The entry in one file, as the desktop would read it there: one the desktop does not list (Hidden,
// or whose program cannot be found) comes back with `shown` false; a file that cannot be read as an
// application's entry gives why.
std::variant<DesktopEntry, std::string> at(const std::string& path);

}  // namespace DesktopEntries

}  // namespace ulv
