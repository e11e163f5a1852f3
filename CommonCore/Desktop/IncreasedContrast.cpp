// Increased-contrast opacity.
#include "CommonCore/Desktop/IncreasedContrast.h"

#include <algorithm>

namespace ulv::IncreasedContrast {

double alpha(double x, bool increased) { return increased ? std::min(2.5 * x + 0.15, 1.0) : x; }

}  // namespace ulv::IncreasedContrast
