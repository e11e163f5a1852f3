// The suite's apps, their bundle identifiers in each build flavor, and the names all programs share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::Suite {

// First part of every suite bundle identifier.
inline constexpr std::string_view prefix = "com.quembly";
// The suite's name as the user sees it; also the hub's display name.
inline constexpr std::string_view hubName = "Ulvastra";
// The title under which the hub's settings window is offered; ends in one ellipsis character.
inline constexpr std::string_view hubSettingsItem = "Ulvastra Settings\u2026";
// The folder in Applications that holds the installed tool apps.
inline constexpr std::string_view appsFolderName = "Ulvastra Apps";
// Window identifier of every program's settings window.
inline constexpr std::string_view settingsWindowIdentifier = "suite.settings";
// Window identifier of the strips that stand in for rolled-up windows.
inline constexpr std::string_view stripWindowIdentifier = "suite.strip";
// The notice shown in the common section of every settings window.
inline constexpr std::string_view copyright = "\u00A9 2026 Quembly. All rights reserved.";

// The suite's eight apps. The order is the order in which apps are listed or tried in turn.
enum class App { gorrish, zentrel, orrelan, kestley, fennic, pivvery, halvane, hub };

// Every app, in case order.
inline constexpr std::array<App, 8> allCases{App::gorrish, App::zentrel, App::orrelan, App::kestley,
                                             App::fennic,  App::pivvery, App::halvane, App::hub};

// The app's code name, in upper camel case ("Marrowick" for the hub).
std::string_view rawValue(App app);
// The app whose code name is exactly `raw` (case-sensitive); none for any other text.
std::optional<App> fromRaw(std::string_view raw);
// The code name in lower case: the last component of the app's bundle identifier.
std::string_view key(App app);
// The display name shown to the user.
std::string_view name(App app);

enum class Flavor { release, development, test };

// The other flavor of the same app, with which a copy of `flavor` shares its user content.
std::optional<Flavor> sharesContent(Flavor flavor);

// How the tool apps recognise the windows of another suite app that rolls its own windows up.
struct RollingWindow {
    std::string bundleID;
    double stripHeight = 0;  // in points
    std::string strip;       // accessibility identifier of the strip window
    std::string roll;        // accessibility identifier of the roll button
    std::string tab;         // accessibility identifier of the board tab window
    std::string window;      // accessibility identifier of the board window

    friend bool operator==(const RollingWindow&, const RollingWindow&) = default;
};

// What a suite bundle identifier names.
struct Reading {
    App app;
    Flavor flavor;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// One line of `apps()`.
struct NamedApp {
    std::string bundleID;
    std::string name;

    friend bool operator==(const NamedApp&, const NamedApp&) = default;
};

// The app's bundle identifier in the given flavor.
std::string identifier(App of, Flavor in);
// The app's bundle identifier in the flavor of the suite this program talks to.
std::string identifier(App of);

// Bundle identifiers in `flavor()`, computed once.
const std::string& gorrish();
const std::string& orrelan();
const std::string& kestley();
const std::string& fennic();
const std::string& hub();

// The app and flavor a bundle identifier names; none when absent or not a suite identifier.
std::optional<Reading> reading(std::optional<std::string_view> bundleID);
bool isSuiteApp(std::optional<std::string_view> bundleID);

// The flavor of a program with this bundle identifier: development when it has none or it is not
// a suite identifier.
Flavor flavorOf(std::optional<std::string_view> bundleID);
// The flavor of the suite a program of `own` flavor talks to: a test build talks to development.
Flavor suiteFlavor(Flavor own);

// Where the running program's bundle identifier comes from. Core rules never read a bundle: the Kit
// side of every program hands over its main-bundle reading before main() runs (CommonKit's
// ThisProgram), and a program without one has no identifier.
using BundleIdentifierReader = std::optional<std::string> (*)();
void readBundleIdentifierWith(BundleIdentifierReader reader);
// The running program's bundle identifier, through that reader.
std::optional<std::string> bundleIdentifierOfThisProgram();
// The running program's flavor, read once.
Flavor ownFlavor();
// The flavor of the suite this program talks to.
Flavor flavor();

// All eight apps in case order, with their identifiers in `flavor()`.
const std::vector<NamedApp>& apps();

// The display name of the suite app `bundleID` names in any flavor; the text itself otherwise.
std::string name(std::string_view bundleID);
// The name followed by " Settings".
std::string settingsTitle(std::string_view appName);
// The code name followed by ".log".
std::string logFile(std::string_view codeName);

// Gorrish's rolling windows, and the list of every such description.
const RollingWindow& board();
const std::vector<RollingWindow>& rollingWindows();

}  // namespace ulv::Suite
