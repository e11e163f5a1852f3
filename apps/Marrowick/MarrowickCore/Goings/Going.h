// How an app's process ended, judged from who asked, what the app said and whether the computer is
// powering off.
#pragma once

#include <optional>
#include <string_view>

namespace ulv::marrowick {

enum class Going {
    ended,              // went without quitting (a crash, a kill from outside); it stays on
    quitForTheSuite,    // quit saying it was not the user's quit; it stays on
    asTheMacShutsDown,  // ended while the computer powers off; nothing changes
    off,                // quit in the ordinary way; it is taken as turned off
};

std::string_view rawValue(Going going);

// `saidNotTheUsers`: none when no quitting notice counts, else the notice's "notTheUsers" flag.
// `saysWhenItQuits`: the app understands commands, so it posts a quitting notice on every orderly quit.
// A quit the hub asked for is never `ended` nor `quitForTheSuite`, whatever the app said; an app
// that never says when it quits is never `ended`.
Going decideGoing(bool askedByHub, std::optional<bool> saidNotTheUsers, bool saysWhenItQuits, bool leaving);

}  // namespace ulv::marrowick
