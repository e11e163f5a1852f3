// "Export Crash Reports…": the suite's crash reports and the log lines around each crash, with the
// user's names and home folder taken out, packed into one ZIP file the user chooses and shown in the
// file manager. Only reads the kept reports and the system's folders; writes nothing but the archive.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Crash/CrashExport.h"
#include "Platform/PropertyList/Date.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulv::marrowick {

namespace ExportCrashReports {

inline constexpr std::string_view title = "Export Crash Reports\u2026";
inline constexpr std::size_t reportsKept = 20;
// How far back system reports are looked at for an app that never wrote its "looked-at" file.
inline constexpr double lookBack = 604800;
// A system report counts however recently it was written: the user asked for it now.
inline constexpr double settle = 0;
// An app's log file is trimmed to 1 MB at each launch; one that grew far past that is not ours to read.
inline constexpr std::size_t logLimit = std::size_t{16} << 20;
inline constexpr int confirmationWidth = 300;

// The folders the command reads.
struct Places {
    std::string kept;                // one folder per app, named by its code name
    std::vector<std::string> macOS;  // the system's report folders, in the order looked at
    std::string logs;                // each app's "<code name>.log"
    static const Places& live();
};

// What the command found for one app.
struct Found {
    CrashExport::AppPart part;
    std::vector<std::pair<std::string, std::string>> reports;  // file name, cleaned text
    std::vector<std::string> log;                              // without line breaks
};

// What the command asks of the person, the desktop and the clock, so that tests can answer it.
struct Seams {
    Places places;
    std::function<Date()> now;
    std::function<CrashExport::Person()> person;
    // The hub's own running bundle, when it runs from one.
    std::function<std::optional<std::string>()> hubBundle;
    // The operating system's version text.
    std::function<std::string()> systemVersion;
    // Brings the hub forward and asks "Export crash reports?"; true for "Save…".
    std::function<bool(const std::vector<std::string>& contents)> confirm;
    // The save panel: the chosen path, or none when cancelled.
    std::function<std::optional<std::string>(const std::string& suggestedName)> choose;
    // Brings the hub forward and shows an alert with one button, returning when it is closed.
    std::function<void(const std::string& message, const std::string& informative)> alert;
    // Shows the saved file selected in the file manager.
    std::function<void(const std::string& file)> reveal;
    // Where the private working folder is made.
    std::function<std::string()> temporaryFolder;
    // Packs `folder`, itself kept as the archive's top folder, into a new ZIP file at `zip`; none when
    // it worked, else the problem.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& zip)> pack;
    std::function<void(const LogMessage&)> say;

    // Qt's alerts and file dialog, the file manager, the ZIP writer, the system log.
    static Seams live();
};

// Main thread. Returns when the command is over: cancelled, an alert closed, or the file saved.
// `locations` holds the bundle of every suite app installed (Apps::installedLocations).
void run(const std::map<Suite::App, std::string>& locations, const Seams& seams);
void run(const std::map<Suite::App, std::string>& locations);

// Every app's reports and log lines, in the order of the suite's apps. `bundles` gives each app's
// bundle file name ("Dulmere.app"); an app without one has no system reports looked at.
std::vector<Found> gather(const Places& places, const std::map<Suite::App, std::string>& bundles,
                          const CrashExport::Person& person, Date now);

// Writes the folder `folderName` with "Read Me.txt" and one folder per app that crashed into a private
// working folder inside `temporary`, packs it and puts the archive at `destination`, replacing what
// stood there. The working folder is gone afterwards, whatever happened. None when it worked.
std::optional<std::string> write(const std::string& folderName, const std::string& readMe,
                                 const std::vector<Found>& found, const std::string& destination,
                                 const Seams& seams);

// Moves the file to `to`, replacing what stands there in one step; a destination on another file
// system is reached by a copy beside it, flushed to the disk, then renamed over it. None when it worked.
std::optional<std::string> moveReplacing(const std::string& from, const std::string& to);

}  // namespace ExportCrashReports
}  // namespace ulv::marrowick
