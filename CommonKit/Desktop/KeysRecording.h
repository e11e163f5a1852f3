// Whether this app records keys now, the start and end of a recording with what they do outside
// (the desktop's own shortcuts stood down, the suite told), and the app's stand-down handlers.
#pragma once

#include "CommonCore/Keys/SystemShortcut.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace ulv::KeysRecording {

// The outside effects of a recording.
struct Outside {
    // Switches the desktop's own shortcuts off; gives a token for switching them back, or none.
    std::function<std::shared_ptr<void>()> standMacOSDown;
    std::function<void(std::shared_ptr<void> token)> restoreMacOS;
    std::function<std::vector<SuiteKeys::SystemShortcut>()> macOSShortcuts;
    std::function<void(std::string_view state)> tellSuite;
    std::function<void(bool recording)> tellOwnApp;
    std::function<void()> beep;

    // What the key recorders use: the keyboard taken from the window manager, the channel, the
    // shared stand-down watch and the display's bell.
    static Outside live();
};

// The in-app notice at each start and end of a recording here.
inline constexpr std::string_view changed = "suite.keys.recording.here";

bool isRecording();

// Starts a recording with the given effects; nothing while one runs. Main thread only.
void begin(Outside outside);
// Ends it; nothing when none runs. Main thread only.
void end();

// Adds a handler to the shared stand-down watch (making it on first use); it is first called at
// the next change.
void standDown(std::function<void(bool standDown)> handler);

// Posts the channel's notice with the state word and this process's id.
void announce(std::string_view state);

// Runs `observer` at every post of `changed`, for the life of the process. Main thread only.
void observeChanged(std::function<void()> observer);

}  // namespace ulv::KeysRecording
