// Moving a release hub that runs from the wrong place into Applications: the offer at launch, the
// move itself (other hubs quit, own bundle copied, the copy opened with who moved it and which disk
// image to eject), and, in the copy, ejecting that disk image once the mover has gone.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickCore/Placement/Placement.h"
#include "MarrowickCore/Setup/QuitPlan.h"
#include "MarrowickKit/Places/Volumes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace ulv::marrowick::MoveToApplications {

inline constexpr std::string_view afterMove = "--after-move";
inline constexpr std::string_view ejectAfter = "--eject";
// How long the copy waits for its mover before it ejects anyway, and how often it tries.
inline constexpr double moverPatience = 15;
inline constexpr int ejectAttempts = 3;
inline constexpr double ejectPause = 1;

struct Failure {
    enum class Kind { notCopied, notOpened };
    Kind kind;
    std::string message;
    friend bool operator==(const Failure&, const Failure&) = default;
};

struct Effects {
    std::int32_t ownPID = 0;
    std::function<std::vector<SuiteSetup::Running>()> otherHubs;
    std::function<void(const SuiteSetup::QuitPlan&, std::function<void(std::vector<std::string>)>)> quit;
    // None when the bundle is in place, else why not.
    std::function<std::optional<std::string>(const std::string& destination)> copyOwnBundle;
    std::function<void(const std::string& bundle, const std::vector<std::string>& arguments,
                       std::function<void(std::optional<std::string>)>)>
        open;
    std::function<void()> end;
    std::function<void(const Failure&)> fail;
    std::function<void(const LogMessage&)> say;

    static Effects live();
};

// From an argument vector: the number after the first "--after-move" (decimal, an optional sign), and
// the path after the first "--eject"; none when absent, last, or (for the pid) not such a number.
std::optional<std::int32_t> pidAfterMove(const std::vector<std::string>& arguments);
std::optional<std::string> volumeAfterEject(const std::vector<std::string>& arguments);
// The pid after "--after-move" only when the process that started this one proved it is that process,
// by handing it a process descriptor of itself (`handedBy` is the process that descriptor names).
std::optional<std::int32_t> provenMover(const std::vector<std::string>& arguments, std::optional<pid_t> handedBy);
// The same from this process's command line and the descriptor it was started with, read once; the
// entry reads it first thing.
std::optional<std::int32_t> hubThatMovedIt();
// Starts the hub's copy at `bundle` with `arguments` (those of argumentsForCopy), when it is sealed as
// this hub, handing it the proof that this process started it. None when it started, else the problem.
std::optional<std::string> startCopy(const std::string& bundle, const std::vector<std::string>& arguments);
std::optional<std::string> volumeToEject();
// The mover, when it is a running hub of the suite: the only process the one-copy check spares.
std::optional<std::int32_t> moverToSpare();

// The loop device to eject: only when `volume` (canonical) is itself a mount point of a loop-backed
// disk image that holds the mover's executable (canonical); none for anything else.
std::optional<std::string> deviceToEject(const std::string& volume, const std::optional<std::string>& moverExecutable,
                                         const std::vector<Volumes::Mount>& mounts);

struct Ejecting {
    // Waits at most that long for the process to end.
    std::function<void(std::int32_t pid, double seconds)> waitForEnd;
    // None when the device was unmounted and let go, else the reason.
    std::function<std::optional<std::string>(const std::string& device)> eject;
    std::function<void(double seconds)> pause;
    std::function<void(const LogMessage&)> say;
    // udisks2 on the system bus.
    static Ejecting live();
};
// On the calling thread: waits for the mover, then tries the eject three times, a second apart.
void eject(const std::string& device, std::optional<std::int32_t> mover, const Ejecting& ejecting);

// Early in the entry: returns at once; a guarded eject goes on in the background.
void ejectTheDiskImageItCameFrom();

// None outside the release flavor or in a good place.
std::optional<Placement::Reason> reason();
Placement::Facts facts();

// The arguments a moved copy is opened with.
std::vector<std::string> argumentsForCopy(std::int32_t ownPID, const std::optional<std::string>& volume);

// Main thread. The move to `targetFolder`.
void move(const std::string& targetFolder, const std::optional<std::string>& volume, Effects effects);

// At launch, on the main thread: true when the launch must stop.
bool offerIfMisplaced(bool suiteSetUp);

}  // namespace ulv::marrowick::MoveToApplications
