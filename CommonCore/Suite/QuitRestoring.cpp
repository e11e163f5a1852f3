// The rules of the "--quit-restoring" start: ask the running copies to quit, wait, and say how it went.
#include "CommonCore/Suite/QuitRestoring.h"

#include <algorithm>

namespace ulv::QuitRestoring {

bool isAsked(std::span<const std::string> arguments) {
    if (arguments.empty()) return false;
    return std::ranges::any_of(arguments.subspan(1), [](const std::string& a) { return a == argument; });
}

Outcome run(const Seams& seams, double timeout) {
    const Seams::Pids pids = seams.running();
    if (pids.empty()) return Outcome::noneRunning;
    Seams::Waiter waiter = seams.watch(pids);
    seams.ask(pids);
    return waiter(timeout) ? Outcome::gone : Outcome::stillRunning;
}

std::int32_t exitStatus(Outcome outcome) { return outcome == Outcome::stillRunning ? 1 : 0; }

std::string message(Outcome outcome, std::string_view name) {
    std::string sentence{name};
    switch (outcome) {
    case Outcome::noneRunning: sentence += " is not running."; break;
    case Outcome::gone: sentence += " has put everything back and quit."; break;
    case Outcome::stillRunning:
        sentence += " was asked to quit, but is still running after ";
        sentence += std::to_string(timeout);
        sentence += " seconds.";
        break;
    }
    return sentence;
}

}  // namespace ulv::QuitRestoring
