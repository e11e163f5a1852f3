// The orderly quit: the quit signals and the quit that puts everything back both end the program
// through the application's ordinary termination on the main thread.
#pragma once

namespace ulv::Termination {

// True once a quit signal started the quit.
bool bySignal();
// True once `quitRestoring()` started the quit.
bool restoringAsked();

// Main thread. SIGTERM, SIGINT and SIGHUP, from now on, quit the application as its menu's Quit does;
// a second call does nothing.
void quitProperlyOnSignals();

// Main thread. Marks the quit as not the user's, logs it and quits the application.
void quitRestoring();

}  // namespace ulv::Termination
