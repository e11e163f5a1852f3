// One armed look at most, however many windows are registered: that is what keeps a hidden window's
// cost at one timer tick.
#include "MarrowickKit/Views/KeptCurrent.h"

#include "Platform/MainLoop/MainThread.h"

#include <utility>
#include <vector>

namespace ulv::marrowick {

KeptCurrentLooks::KeptCurrentLooks(Source source, HubClock& clock) : source_(std::move(source)), clock_(clock) {}

void KeptCurrentLooks::scheduleLook() {
    MainThread::assertOn();
    if (lookIsSet_ || windows.empty())
        return;
    lookIsSet_ = true;
    clock_.after(lookEvery, [weak = self_.weak()] {
        if (auto* self = weak.lock())
            self->look();
    });
}

void KeptCurrentLooks::look() {
    MainThread::assertOn();
    lookIsSet_ = false;
    // Copies: a redraw may register or remove windows.
    std::vector<Window> seen;
    for (const auto& [owner, window] : windows)
        if (window.isSeen && window.isSeen())
            seen.push_back(window);
    if (!seen.empty() && source_.readingOnce)
        source_.readingOnce([&] {
            if (source_.askForReports)
                source_.askForReports();
            for (const auto& window : seen)
                if (window.redraw)
                    window.redraw();
        });
    scheduleLook();
}

}  // namespace ulv::marrowick
