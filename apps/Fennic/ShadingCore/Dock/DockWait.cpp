// The bounded wait for windows coming out of the Dock, over the window work it is given.
#include "ShadingCore/Dock/DockWait.h"

#include <algorithm>

namespace ulv::DockWait {

namespace {

// Asked out; a stale element is looked up again and asked anew.
void askOut(std::size_t i, const Steps& steps) {
    if (steps.askOut(i) != Answer::stale) return;
    if (steps.findAgain(i)) (void)steps.askOut(i);
}

// Still minimized: a reading that fails says yes; a stale element is looked up again and read
// again, and one not found again counts as out.
bool stillIn(std::size_t i, const Steps& steps) {
    Answer answer = steps.read(i);
    if (answer == Answer::stale) {
        if (!steps.findAgain(i)) return false;
        answer = steps.read(i);
    }
    return answer != Answer::no;
}

}  // namespace

double deadline(std::size_t minimized) { return std::min(1.5 + 0.3 * static_cast<double>(minimized), 4.0); }

std::vector<bool> bringOut(const std::vector<std::size_t>& minimized, const Steps& steps) {
    std::vector<bool> out(minimized.size(), false);
    if (minimized.empty()) return out;
    for (std::size_t i : minimized) askOut(i, steps);

    const double limit = deadline(minimized.size());
    const double started = steps.now();
    double lastOut = started;
    bool askedAgain = false;
    std::vector<std::size_t> waiting(minimized.size());
    for (std::size_t k = 0; k < waiting.size(); ++k) waiting[k] = k;
    while (steps.now() - started < limit) {
        std::erase_if(waiting, [&](std::size_t k) {
            if (stillIn(minimized[k], steps)) return false;
            out[k] = true;
            lastOut = steps.now();
            return true;
        });
        const double now = steps.now();
        if (!askedAgain && now - started >= limit / 2 && now - lastOut >= quietBeforeAskingAgain) {
            askedAgain = true;
            for (std::size_t k : waiting) askOut(minimized[k], steps);
        }
        if (waiting.empty()) break;
        steps.sleep(pollEvery);
    }
    return out;
}

}  // namespace ulv::DockWait
