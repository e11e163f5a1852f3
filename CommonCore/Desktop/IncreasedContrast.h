// Opacity under the accessibility setting that increases contrast.
#pragma once

namespace ulv::IncreasedContrast {

// `x` unchanged, or, with increased contrast, the smaller of 2.5 x + 0.15 and 1.
double alpha(double x, bool increased);

}  // namespace ulv::IncreasedContrast
