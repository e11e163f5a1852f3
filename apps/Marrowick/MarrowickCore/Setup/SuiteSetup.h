// What setting the suite up copies, which running copies it quits first and how, the notes it shows,
// and which permissions the apps still need.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Setup/Need.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickCore/Versions/BundleVersion.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick::SuiteSetup {

// What setup does with one app.
struct Choice {
    enum class Kind {
        replace,  // an installed copy is replaced; `version` is its own, none when unreadable
        keep,     // the installed copy stays; `version` is its own
        install,  // nothing is installed; the carried copy is copied
    };

    Kind kind = Kind::install;
    std::optional<BundleVersion> version;

    static Choice replace(std::optional<BundleVersion> older) { return {Kind::replace, std::move(older)}; }
    static Choice keep(std::optional<BundleVersion> installed) { return {Kind::keep, std::move(installed)}; }
    static Choice install() { return {Kind::install, std::nullopt}; }

    bool copies() const { return kind != Kind::keep; }
    std::string text(const std::optional<BundleVersion>& carried) const;

    friend bool operator==(const Choice& a, const Choice& b) {
        return a.kind == b.kind && sameVersion(a.version, b.version);
    }
};

// Absent: not installed; present but empty: installed, its version unreadable.
using Installed = std::optional<std::optional<BundleVersion>>;

Choice choice(const std::optional<BundleVersion>& carried, const Installed& installed);
// The app's detail line on the welcome page; none for an install.
std::optional<std::string> welcomeDetail(const Choice& choice, const std::optional<BundleVersion>& carried);
// The chosen apps whose choice copies, in the suite's order; apps without a choice never.
std::vector<Suite::App> toCopy(const std::map<Suite::App, Choice>& choices, const std::set<Suite::App>& chosen);

// The plan before installing: other hubs and development builds always quit; an installed release
// copy keeps running unless its app is copied; copies running from anywhere else always quit.
QuitPlan quits(const std::vector<Running>& running, std::int32_t ownPID,
               const std::map<Suite::App, std::string>& installed, const std::map<Suite::App, Choice>& choices,
               const std::set<Suite::App>& chosen, std::optional<Suite::App> only);

std::optional<std::string> loginItemsNote(const std::vector<std::string>& withOwn, bool olderSuite);
// "a, b and c": no comma before the last word.
std::string list(const std::vector<std::string>& names, std::string_view before = "and");
std::string quitNote(const std::set<Suite::App>& apps, bool development);

// Accessibility for every catalogue app that controls windows, in catalogue order.
const std::vector<Need>& needs();
// Screen Recording for every catalogue app that can use it, in catalogue order.
const std::vector<Need>& offers();
// The needs whose app published "accessibility" under "statusPermissions".
std::vector<Need> lacking(const std::map<Suite::App, std::string>& permissions);
// The offers whose app published "missing" or "asked" under "statusScreenRecording".
std::vector<Need> offered(const std::map<Suite::App, std::string>& screenRecording);
std::optional<std::string> lackingLine(const std::vector<Need>& needs);
std::optional<std::string> offeredLine(const std::vector<Need>& needs);

// The state of one need on the permissions page.
enum class Tick { notRunning, waiting, granted };
// What the page offers for one need.
enum class Step { starting, allow, restart, done };

Tick tick(const Need& need, bool isRunning, const std::optional<std::string>& permissions,
          const std::optional<std::string>& screenRecording);
Step step(const Need& need, Tick tick, bool asked);

}  // namespace ulv::marrowick::SuiteSetup
