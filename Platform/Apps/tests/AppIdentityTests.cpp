// The identity rule as a table: each source of a program's identity, which one wins, hints that name
// no installed entry, nothing known; and the stored form, older records' bundle identifiers among it.
#include "Platform/Apps/AppIdentity.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

DesktopEntry entry(std::string id, std::optional<std::string> wmClass = std::nullopt) {
    DesktopEntry e;
    e.id = std::move(id);
    e.startupWMClass = std::move(wmClass);
    return e;
}

DesktopEntry running(std::string id, std::string exec, std::string executable, bool shown = true) {
    DesktopEntry e = entry(std::move(id));
    e.exec = std::move(exec);
    e.executable = std::move(executable);
    e.shown = shown;
    return e;
}

const AppCatalogue catalogue({
    entry("org.gnome.Editor.desktop"),
    entry("org.kde.konsole.desktop"),
    entry("terminal-first.desktop", "XTerm"),
    entry("terminal-second.desktop", "XTerm"),
    entry("gimp.desktop"),
    entry("Scribe.desktop"),
    entry("viewer.desktop", "ViewerMain"),
    running("editor-settings.desktop", "writer --preferences", "writer"),
    running("hidden-writer.desktop", "writer", "writer", false),
    running("distro-writer.desktop", "writer %U", "/usr/bin/writer"),
    running("distro-term.desktop", "vt", "vt"),
    [] {
        DesktopEntry e = running("private-pager.desktop", "pager", "pager");
        e.startupWMClass = "PrivatePager";
        return e;
    }(),
});

struct Case {
    const char* name;
    IdentitySources sources;
    std::optional<AppIdentity> identity;
};

const std::string exe = "/usr/bin/program";

const Case cases[] = {
    {"a bundle names a suite app, whatever its window says",
     {.bundleID = "com.quembly.orrelan", .gtkApplicationID = "org.gnome.Editor", .wmClass = "XTerm", .executable = exe},
     AppIdentity::bundle("com.quembly.orrelan")},
    {"the GTK application ID names its entry",
     {.gtkApplicationID = "org.gnome.Editor", .kdeDesktopFile = "org.kde.konsole", .wmClass = "XTerm", .executable = exe},
     AppIdentity::desktopEntry("org.gnome.Editor.desktop")},
    {"a GTK application ID without an installed entry is passed over",
     {.gtkApplicationID = "org.gnome.Unknown", .kdeDesktopFile = "org.kde.konsole", .executable = exe},
     AppIdentity::desktopEntry("org.kde.konsole.desktop")},
    {"KDE's desktop file, named without its extension",
     {.kdeDesktopFile = "org.kde.konsole", .wmClass = "XTerm", .executable = exe},
     AppIdentity::desktopEntry("org.kde.konsole.desktop")},
    {"KDE's desktop file, named by its path",
     {.kdeDesktopFile = "/usr/share/applications/org.kde.konsole.desktop", .executable = exe},
     AppIdentity::desktopEntry("org.kde.konsole.desktop")},
    {"WM_CLASS's class matches an entry's StartupWMClass, the first in the folders' order",
     {.wmInstance = "xterm", .wmClass = "XTerm", .executable = exe}, AppIdentity::desktopEntry("terminal-first.desktop")},
    {"WM_CLASS's instance matches when its class does not",
     {.wmInstance = "ViewerMain", .wmClass = "Other", .executable = exe}, AppIdentity::desktopEntry("viewer.desktop")},
    {"WM_CLASS's class matches an entry's file name, lower-cased",
     {.wmInstance = "gimp-2.10", .wmClass = "Gimp", .executable = exe}, AppIdentity::desktopEntry("gimp.desktop")},
    {"WM_CLASS's class matches an entry's file name as written",
     {.wmClass = "Scribe", .executable = exe}, AppIdentity::desktopEntry("Scribe.desktop")},
    {"WM_CLASS's class names the program a shown entry runs alone, whatever the entry's ID",
     {.wmInstance = "writer", .wmClass = "Writer", .executable = exe}, AppIdentity::desktopEntry("distro-writer.desktop")},
    {"WM_CLASS's class names the program as written",
     {.wmInstance = "other", .wmClass = "vt", .executable = exe}, AppIdentity::desktopEntry("distro-term.desktop")},
    {"an entry that declares another class for its windows names none of the program's own",
     {.wmInstance = "pager", .wmClass = "Pager", .executable = exe}, AppIdentity::executable(exe)},
    {"a window naming no entry: the executable",
     {.gtkApplicationID = "org.none", .kdeDesktopFile = "none", .wmInstance = "tool", .wmClass = "Tool", .executable = exe},
     AppIdentity::executable(exe)},
    {"a process without a window: the executable", {.executable = exe}, AppIdentity::executable(exe)},
    {"empty hints count as none", {.bundleID = "", .gtkApplicationID = "", .wmClass = "", .executable = exe},
     AppIdentity::executable(exe)},
    {"an executable that is no absolute path is no identity", {.executable = "program"}, std::nullopt},
    {"nothing known", {}, std::nullopt},
};

TEST(AppIdentities, TheRuleTakesTheFirstSourceThatNamesAProgram) {
    for (const Case& c : cases) EXPECT_EQ(AppIdentities::identify(c.sources, catalogue), c.identity) << c.name;
}

TEST(AppIdentities, TheStoredFormReadsBackAndABundleIdentifierStandsAsItIs) {
    for (const AppIdentity& identity : {AppIdentity::bundle("com.quembly.fennic"), AppIdentity::desktopEntry("xterm.desktop"),
                                        AppIdentity::executable("/usr/bin/xterm")})
        EXPECT_EQ(AppIdentity::fromText(identity.text()), identity) << identity.text();
    EXPECT_EQ(AppIdentity::bundle("com.quembly.fennic").text(), "com.quembly.fennic");
    EXPECT_EQ(AppIdentity::desktopEntry("xterm.desktop").text(), "desktop-entry:xterm.desktop");
    // What older records hold: a bundle identifier, even one that looks like an entry's ID.
    EXPECT_EQ(AppIdentity::fromText("org.example.Notes"), AppIdentity::bundle("org.example.Notes"));
    EXPECT_EQ(AppIdentity::fromText("org.example.tools.desktop"), AppIdentity::bundle("org.example.tools.desktop"));
    for (const char* unknown : {"", "desktop-entry:", "elsewhere:thing"})
        EXPECT_FALSE(AppIdentity::fromText(unknown)) << unknown;
}

}  // namespace
}  // namespace ulv
