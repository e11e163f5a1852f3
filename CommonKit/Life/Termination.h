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

// Main thread. Quits the application as its menu's Quit does, also when asked before the event loop
// runs (a launch that decides to stop): the quit then comes as soon as the loop starts, where a plain
// quit of the toolkit would be lost and leave the process running without a window.
void quit();

}  // namespace ulv::Termination
