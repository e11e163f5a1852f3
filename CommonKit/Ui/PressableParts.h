// Lets other programs press buttons of this program's windows by their identifiers (the buttons'
// object names), as the suite's strips are pressed by the wheel.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace ulv::PressableParts {

// Lists the buttons of `window` with those object names as its parts, and has a press of one
// click it. Main thread; the window must have its native window.
void publish(QWidget* window, const std::vector<std::string>& identifiers);

}  // namespace ulv::PressableParts
