// The click ripple's fixed timing and growth.
#pragma once

namespace ulv::pivvery::Ripple {

inline constexpr double duration = 0.45;   // seconds
inline constexpr double startScale = 0.25; // grows from a quarter of its size to its full size

}  // namespace ulv::pivvery::Ripple
