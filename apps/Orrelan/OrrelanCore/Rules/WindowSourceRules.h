// What the wheel's window source decides about real windows, apart from the platform: which windows
// are ordinary, whose may be listed, whether a window is in sight, which state it is in, where a
// rolled-up window stands in the order, how a press of a close button turned out, and which apps
// may be quit.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "OrrelanCore/Windows/WindowState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace ulv {

// How pressing a window's close button turned out.
enum class CloseOutcome {
    notPressed,  // the button was not pressed: the caller's to say, never the judgement's
    closed,
    stillThere,
    leftInDock,  // the window stays, minimized into the Dock
};

namespace WindowSourceRules {

inline constexpr Size smallest{160, 120};  // the smallest window listed
// How far a window must overlap a display, each way, to count as partly in sight.
inline constexpr double sliver = 8;
// When the outcome of a close is looked at, in seconds after the press.
inline constexpr std::array<double, 3> closeLooks{0.6, 1.4, 2.4};
// How long to wait for a quitting app before looking again, in seconds.
inline constexpr double quitPatience = 1.5;

// Whose windows may be listed.
enum class Owner {
    anyone,        // every ordinary window of the owner
    settingsOnly,  // only the owner's settings window
    never,
};

enum class Sight { inSight, partly, gone };

// Where a window stands in the front-to-back order; `shaded` when the place is a rolled-up
// window's, taken over from its strip.
struct StripPlace {
    std::uint32_t number = 0;
    bool shaded = false;
    friend bool operator==(const StripPlace&, const StripPlace&) = default;
};

// What one look after a close saw.
struct CloseLook {
    // The numbers of the owning app's windows; none when the app did not answer.
    std::optional<std::vector<std::uint32_t>> appsWindows = std::nullopt;
    bool inDock = false;   // the window is now minimized
    bool asking = false;   // the app shows a dialog: the window will not go by itself
    bool listed = false;   // the window server still lists the window
    bool last = true;      // the third and last look
};

// `isOwn`: the window belongs to this very process.
Owner owner(std::optional<std::string_view> bundleID, bool isOwn);
bool isOrdinary(int layer, double alpha, Size size);
// `isSettings`: whether it is its app's settings window; none when that cannot be told yet.
bool shows(Owner owner, std::optional<bool> isSettings);

// In sight when there are no displays to judge by.
bool inSight(const Rect& frame, const std::vector<Rect>& displays);
Sight sight(const Rect& frame, const std::vector<Rect>& displays);

// The rolled-up windows whose strips are listed now: a rolled-up window is known only while its
// strip is there.
std::map<std::uint32_t, std::uint32_t> standing(const std::optional<std::map<std::uint32_t, std::uint32_t>>& said,
                                                const std::set<std::uint32_t>& strips);

// The windows the boards app holds hidden, less its own windows; none without its process.
// `owner` gives a window's process, when it can.
std::map<std::uint32_t, BoardHidingNotice::Hidden> pinned(
    const std::optional<std::map<std::uint32_t, BoardHidingNotice::Hidden>>& said,
    std::optional<std::int32_t> gorrish, const std::function<std::optional<std::int32_t>(std::uint32_t)>& owner);

// None for a rolled-up window out of sight: it is not listed.
std::optional<WindowState> state(bool shaded, bool minimized, Sight sight,
                                 const std::optional<BoardHidingNotice::Hidden>& pinned);
std::optional<WindowState> state(bool shaded, bool minimized, bool inSight,
                                 const std::optional<BoardHidingNotice::Hidden>& pinned);

// Each rolled-up window takes its strip's place in the front-to-back order `numbers`, and its own
// parked place is dropped. `shaded` maps a rolled-up window to its strip.
std::vector<StripPlace> inStripsPlaces(const std::vector<std::uint32_t>& numbers,
                                       const std::map<std::uint32_t, std::uint32_t>& shaded);

// The outcome of a close at one look; none when it is too early to tell and the source looks again.
std::optional<CloseOutcome> afterClose(std::uint32_t window, const CloseLook& look);

bool mayQuit(std::optional<std::string_view> bundleID);

}  // namespace WindowSourceRules

}  // namespace ulv
