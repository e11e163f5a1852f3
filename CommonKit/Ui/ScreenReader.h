// Whether a screen reader runs: the session's accessibility status says so on the bus where the
// accessibility bus is announced; off when nothing answers.
#pragma once

namespace ulv::ScreenReader {

// The last value the session's status gave, read without waiting: the first reading starts a
// watch that asks in the background and then follows the status's changes, so a program reads it
// once early (as it starts) to know it by its first showing. Main thread.
bool isOn();

}  // namespace ulv::ScreenReader
