// Whether the session's screen reader runs, as the accessibility bus's launcher keeps it
// ("ScreenReaderEnabled" of org.a11y.Status on /org/a11y/bus): asked once in the background when
// first read, then kept current from the launcher's change signal, so that reading it never waits on
// the bus. Off until the first answer, and while no launcher runs.
#pragma once

namespace ulv::ScreenReaderStatus {

// The last value the launcher told. Starts the watch on first use. Main thread.
bool isOn();

}  // namespace ulv::ScreenReaderStatus
