// The suite's reading of whether a screen reader runs: the session's status, kept current by its
// watch, so that a wheel's showing or a settings window never waits on the bus to know.
#include "CommonKit/Ui/ScreenReader.h"

#include "Platform/Session/ScreenReaderStatus.h"

namespace ulv::ScreenReader {

bool isOn() { return ScreenReaderStatus::isOn(); }

}  // namespace ulv::ScreenReader
