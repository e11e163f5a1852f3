// Waiting in a test: for a condition to hold while this process's main loop runs, with one
// application object for the whole test process.
#pragma once

#include <functional>

namespace ulv::test {

// Makes the process's application object (a widgets application; without a display, on Qt's
// offscreen platform, so that tests of menus need none) unless there is one already. It lasts
// until the test program's tests are over.
void ensureApplication();

// For a test program every test of which needs the application object: has it made before the first
// test (called once, at namespace scope: `const bool application = test::applicationForEveryTest();`).
bool applicationForEveryTest();

// Waits until `condition` holds, with the main loop running when there is an application object
// (and the condition looked at again every few milliseconds, since files and other processes send
// no event); true when it held. The limit only keeps a broken build from holding the run: it is
// generous, since many desktops may share the machine.
bool runUntil(const std::function<bool()>& condition, double seconds = 20);

// Lets the main loop go round for a while, so that anything wrongly pending gets its chance to run.
void runFor(double seconds);

// Runs what the main loop has pending now, and returns: for a wait that looks at something of its own
// between turns of the loop (such as ChildProcess::waitFor's `between`).
void runPending();

}  // namespace ulv::test
