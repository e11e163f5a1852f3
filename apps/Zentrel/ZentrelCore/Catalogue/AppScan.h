// The catalogue's walk: the application folders of this desktop, each to its own depth, give one entry
// per suite bundle and one per desktop entry the desktop shows; and the rule that tells which changes
// in those folders call for a new walk. The walk sees the file system through `Folders`, so that the
// desktop's own reading of its entries stays in the Kit.
#pragma once

#include "Platform/Places/Environment.h"
#include "ZentrelCore/Catalogue/AppEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::zentrel::AppScan {

// What a folder holds that the catalogue lists.
enum class Finds {
    bundles,         // suite bundles, "<Name>.app"
    desktopEntries,  // desktop entries, one app per desktop-file ID
};

struct Root {
    std::string url;   // the folder to walk
    int depth = 0;     // how many further levels of plain folders below it the walk may enter
    Finds finds = Finds::bundles;

    Root(std::string url, int depth, Finds finds = Finds::bundles) : url(std::move(url)), depth(depth), finds(finds) {}
    friend bool operator==(const Root&, const Root&) = default;
};

// What the walk reads of one item, without following a symbolic link.
struct Facts {
    bool isDirectory = false;
    bool isPackage = false;  // a folder the file manager shows as one file
};

// A desktop entry as the desktop reads it.
struct DesktopEntry {
    std::string name;   // its name in the user's language
    bool shown = true;  // false when it is hidden or not to be displayed
};

struct Folders {
    // The paths of a folder's items, hidden ones included; none when the folder cannot be listed.
    std::function<std::optional<std::vector<std::string>>(const std::string& folder)> list;
    // The item's own facts; none when they cannot be read.
    std::function<std::optional<Facts>(const std::string& path)> facts;
    // True when something is at the path, symbolic links followed.
    std::function<bool(const std::string& path)> exists;
    // The name the file manager shows for the item.
    std::function<std::string(const std::string& path)> displayName;
    // The path with every symbolic link resolved; none when it cannot be.
    std::function<std::optional<std::string>(const std::string& path)> resolved;
    // The desktop's reading of a desktop entry; none when it cannot be read.
    std::function<std::optional<DesktopEntry>(const std::string& path)> desktopEntry;

    // The file system through the standard library, with `readEntry` for desktop entries (none reads
    // none). No folder counts as a package here: a suite bundle is the only one, and it is never entered.
    static Folders live(std::function<std::optional<DesktopEntry>(const std::string& path)> readEntry);
};

// The application folders, in the order they are walked: the suite's bundles in "/Applications" and
// the user's "Applications", then the desktop entries from the lowest precedence to the highest, so
// that an entry found later stands for one found earlier under the same desktop-file ID: the flatpak
// and snap exports where the session does not name them, the data folders from the last to the
// first, and the user's own.
std::vector<Root> usualRoots(const Places::Environment& env = Places::Environment::live());

// Bundles listed whenever they exist, outside any walk: none on this desktop, where no one file
// manager belongs to every session. Main thread only.
inline std::vector<std::string> singles;

// How two names stand in the user's order: below 0, 0 (equal) or above 0. The platform's localized,
// case-insensitive comparison; without one, names compare by their folded bytes.
using NameOrder = std::function<int(const std::string&, const std::string&)>;

// Every app found in the roots and then the singles, sorted by name in `order` and then by path.
// Of several paths that lead to one bundle, and of several entries with one desktop-file ID, the one
// found last stands; an entry the desktop does not show takes out the one it stands for. Whatever
// cannot be read contributes nothing.
std::vector<AppEntry> scan(const std::vector<Root>& roots, const Folders& folders,
                           const std::vector<std::string>& singles = {}, const NameOrder& order = {});

// Whether a change at `path` may alter the catalogue: a change inside a bundle does not.
bool changeMatters(std::string_view path);

}  // namespace ulv::zentrel::AppScan
