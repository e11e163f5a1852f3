// Which program a window or process belongs to, the same for every program of the suite that records
// or lists other programs' windows: a suite app (any program run from a bundle) by its bundle
// identifier, another by its desktop entry's ID, else by the path of its executable.
#pragma once

#include "Platform/Apps/DesktopEntry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {

struct AppIdentity {
    enum class Kind { bundle, desktopEntry, executable };
    Kind kind = Kind::executable;
    std::string value;  // the bundle identifier, the entry's ID, or the executable's absolute path

    static AppIdentity bundle(std::string identifier) { return {Kind::bundle, std::move(identifier)}; }
    static AppIdentity desktopEntry(std::string id) { return {Kind::desktopEntry, std::move(id)}; }
    static AppIdentity executable(std::string path) { return {Kind::executable, std::move(path)}; }

    // The stored form: a bundle identifier as it stands (so that records holding one read as
    // before), "desktop-entry:" and the ID (a bundle identifier never holds a colon), or the path
    // (which alone begins with "/").
    std::string text() const;
    // None for an empty text or a path that is not absolute.
    static std::optional<AppIdentity> fromText(std::string_view text);

    friend bool operator==(const AppIdentity&, const AppIdentity&) = default;
};

// What a window and its process say of the program, each when known.
struct IdentitySources {
    std::optional<std::string> bundleID = std::nullopt;          // the process runs from a bundle with this identifier
    std::optional<std::string> gtkApplicationID = std::nullopt;  // _GTK_APPLICATION_ID
    std::optional<std::string> kdeDesktopFile = std::nullopt;    // _KDE_NET_WM_DESKTOP_FILE
    std::optional<std::string> wmInstance = std::nullopt;        // WM_CLASS, its two parts
    std::optional<std::string> wmClass = std::nullopt;
    std::optional<std::string> executable = std::nullopt;        // /proc/<pid>/exe
};

// The installed entries as one look saw them, with what identifying a window asks of them.
class AppCatalogue {
public:
    explicit AppCatalogue(std::vector<DesktopEntry> entries);

    const std::vector<DesktopEntry>& entries() const { return entries_; }
    const DesktopEntry* byID(const std::string& id) const;
    // The first entry (in the folders' precedence) whose StartupWMClass is `wmClass`, else whose ID
    // is the name with ".desktop" (as written, then lower-cased), else a shown entry whose Exec runs
    // the program of that name (as written, then lower-cased) with no arguments but field codes.
    const DesktopEntry* byWMClass(const std::string& wmClass) const;

    // The installed entries now: one snapshot, read again once an applications folder has changed.
    // Any thread.
    static std::shared_ptr<const AppCatalogue> current();

private:
    std::vector<DesktopEntry> entries_;
    std::map<std::string, std::size_t> byID_;
};

namespace AppIdentities {

// The rule, first that holds: the bundle; the entry named by _GTK_APPLICATION_ID, then by
// _KDE_NET_WM_DESKTOP_FILE; the entry WM_CLASS matches (its class, then its instance); the
// executable. A hint naming no installed entry is passed over. None when nothing is known.
std::optional<AppIdentity> identify(const IdentitySources& sources, const AppCatalogue& catalogue);

}  // namespace AppIdentities

}  // namespace ulv
