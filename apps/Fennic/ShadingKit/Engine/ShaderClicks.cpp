// Clicks on title bars and strips: the decision, on the click watcher's thread, over the strips as
// last said and the live desktop; and its carrying out on the main thread at the release.
#include "ShadingKit/Engine/Shader.h"

#include "ShadingKit/Click/ClickDecision.h"

#include "Platform/MainLoop/MainThread.h"

#include <unistd.h>

namespace ulv {

std::optional<Shader::ClickAction> Shader::decideClick(Point at, std::optional<std::uint32_t> window,
                                                        bool canShade) const {
    const TriggerSeams& t = seams_.triggers;
    const StripsSaid& said = said_;
    ClickDesk<AXUIElement> desk;
    desk.stripFrames = [&said] { return said.frames(); };
    desk.controls = [&said](std::int64_t strip) { return said.controls(strip); };
    desk.place = [&said] { return said.place(); };
    desk.forgetPressedStrip = [weak = self_.weak(), back = seams_.backOnMain] {
        back([weak] {
            if (auto* s = weak.lock()) s->forgetPressedStrip();
        });
    };
    desk.listed = t.clickListed;
    desk.ownPID = ::getpid();
    desk.isOverlay = t.isOverlay;
    desk.rollingWindow = t.rollingWindow;
    desk.rollButton = t.rollButton;
    desk.titleBar = t.titleBar;
    if (t.logsClicks) desk.testLog = [say = seams_.say](const std::string& line) { say(LogMessage(line)); };
    return ulv::decideClick(at, window, canShade, desk);
}

void Shader::perform(const ClickAction& action) {
    MainThread::assertOn();
    const TriggerSeams& t = seams_.triggers;
    switch (action.kind) {
    case ClickAction::Kind::unshade:
        for (const auto& e : entries_)
            if (e->strip->number() == std::optional<std::uint32_t>(static_cast<std::uint32_t>(action.strip)))
                return unshade(e, true, false, std::nullopt);
        return;
    case ClickAction::Kind::press:
        if (const int error = t.press(*action.element); error != 0)
            seams_.say(LogMessage("a board's roll button could not be pressed (Accessibility said ", error,
                                  "): nothing rolled"));
        return;
    case ClickAction::Kind::toggle:
        return toggle(t.liveWindow(*action.element));
    case ClickAction::Kind::toggleOwn:
        if (auto own = t.ownWindow(action.own)) toggle(own);
        return;
    }
}

}  // namespace ulv
