// Knowing and insisting that code runs on the main thread, where all UI and app-life state lives.
#pragma once

namespace ulv::MainThread {

// True on the thread that made the application object (before one exists: the process's first thread).
bool isMain();

// Ends the program with a message when called off the main thread: such a call is a programming
// fault that would otherwise corrupt main-thread state silently.
void assertOn();

}  // namespace ulv::MainThread
