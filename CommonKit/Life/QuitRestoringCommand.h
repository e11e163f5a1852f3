// The "--quit-restoring" start of every program: asks the running copies to quit, waits for them,
// prints one sentence and ends the process.
#pragma once

#include "CommonCore/Suite/QuitRestoring.h"

#include <span>
#include <string>

namespace ulv::QuitRestoringCommand {

// How the running copy is asked to quit.
enum class Asking {
    command,     // the control command "quit-restoring" by notification (the tool apps)
    politeQuit,  // the polite terminate request, SIGTERM (the hub)
};

// First thing in every program's entry, before the application object exists. Returns at once
// when "--quit-restoring" was not given; otherwise the process ends with 0, 1 (a copy still runs
// after the wait) or 2 (started outside its bundle).
void runIfAsked(Asking asking, int argc, char** argv);
// The same with the wait given in seconds, so that a test need not wait the full time; the
// sentences still speak of the fixed time.
void runIfAsked(Asking asking, std::span<const std::string> arguments, double timeout);

// The platform's operations for the rules, for the copies of the program with `bundleID`.
QuitRestoring::Seams seams(Asking asking, const std::string& bundleID);

// What is printed when the program runs outside its bundle.
std::string outsideBundleSentence(const std::string& name, const std::string& codeName);

}  // namespace ulv::QuitRestoringCommand
