// One copy of a program at a time, and never the release and development flavors of one app side by
// side, since both flavors share the same data.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv::OneCopy {

// A running copy: when it was launched (when known) and its process id.
struct RunningCopy {
    std::optional<Date> started;
    std::int32_t pid = 0;
    friend bool operator==(const RunningCopy&, const RunningCopy&) = default;
};

// Whether copy A started before copy B: by launch date when both are known and differ, else by the
// smaller process id.
bool startedBefore(std::optional<Date> startedA, std::int32_t pidA, std::optional<Date> startedB, std::int32_t pidB);

// Whether this copy must give way to an earlier copy of its own bundle identifier; `except` is left out.
bool givesWayToSameApp(const std::vector<RunningCopy>& copies, const RunningCopy& mine,
                       std::optional<std::int32_t> except);
// Whether this copy must give way to an earlier copy of the app's other flavor.
bool givesWayToOtherFlavor(const std::vector<RunningCopy>& copies, const RunningCopy& mine,
                           std::optional<std::int32_t> except);

struct AlertWords {
    std::string title;
    std::string text;
    friend bool operator==(const AlertWords&, const AlertWords&) = default;
};
// The alert shown beside the other flavor; `otherIsInstalled` when the other one is the release copy.
AlertWords otherFlavorWords(const std::string& app, bool otherIsInstalled);

// The running copies of `bundleID` that have not ended, this process left out.
std::vector<RunningCopy> runningCopies(const std::string& bundleID);

// Main thread, with the application object made. Returns when this copy may run; otherwise ends the
// process with status 0: after asking the earlier copy of the same program to reopen, or after the
// alert and the quitting notice beside the other flavor.
void quitIfAnotherIsRunning(std::optional<std::int32_t> except);

}  // namespace ulv::OneCopy
