// Keeps a failure that may repeat for every card from filling the log: each kind of message is
// written at most once per opening of the wheel.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace ulv {

class SaidOnceAnOpening {
public:
    // True the first time `kind` comes up in opening `at`; a new opening forgets what was said.
    bool mayYetSay(const std::string& kind, int at);

    friend bool operator==(const SaidOnceAnOpening&, const SaidOnceAnOpening&) = default;

private:
    std::optional<int> opening_;
    std::set<std::string> kinds_;
};

}  // namespace ulv
