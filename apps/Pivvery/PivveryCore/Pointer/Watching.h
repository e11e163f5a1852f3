// Whether the overlays and the input watch are needed, and whether movements move the highlight.
#pragma once

namespace ulv::pivvery::Watching {

// Overlays and the input watch exist while the app is on and shows the highlight or the clicks.
inline bool draws(bool enabled, bool highlightOn, bool clicksOn) { return enabled && (highlightOn || clicksOn); }
// With the highlight off, movements only tell whether an app holds the pointer.
inline bool followsMoves(bool highlightOn) { return highlightOn; }

}  // namespace ulv::pivvery::Watching
