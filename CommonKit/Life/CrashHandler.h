// The program's own crash reports: Linux writes none, so a fatal signal makes the program write
// one itself, in the shape the crash-report reader reads, into the DiagnosticReports folder.
#pragma once

namespace ulv::CrashHandler {

// Catches SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP on an alternate stack of the
// calling thread. Everything the report says of the program is prepared here, so the handler
// only formats the moment and the signal and writes. After writing it restores the default
// action and raises the signal again, so the program ends as it would have. Call once, early,
// on the main thread; later calls do nothing.
void install();

}  // namespace ulv::CrashHandler
