// Whether a screen reader runs: the session's accessibility status says so on the bus where the
// accessibility bus is announced; off when nothing answers.
#pragma once

namespace ulv::ScreenReader {

// Asks the session bus once, with a short wait. Main thread.
bool isOn();

}  // namespace ulv::ScreenReader
