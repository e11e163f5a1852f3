// Clicks on title bars and strips: the decision, on the click watcher's thread, over the strips as
// last said and the live desktop; and its carrying out on the main thread at the release.
#include "ShadingKit/Engine/Shader.h"

#include "ShadingKit/Click/ClickSearch.h"

#include "Platform/MainLoop/MainThread.h"

#include <unistd.h>

namespace ulv {

std::optional<Shader::ClickAction> Shader::decideClick(Point at, std::optional<std::uint32_t> window,
                                                        bool canShade) const {
    const TriggerSeams& t = seams_.triggers;
    const StripsSaid& said = said_;
    ShadeClick::World<AXUIElement> world;
    world.canShade = canShade;
    world.stripFrames = [&said] { return said.frames(); };
    // Every look under the pointer is a new press, so the strip pressed last is forgotten, on the main
    // thread and without waiting for it.
    world.under = [&](const std::function<bool(std::int32_t pid)>& rollsItself) {
        seams_.backOnMain([weak = self_.weak()] {
            if (auto* s = weak.lock()) s->forgetPressedStrip();
        });
        const auto under = ClickSearch::under(at, window, t.clickListed(), ::getpid(), t.isOverlay, rollsItself);
        if (t.logsClicks) seams_.say(LogMessage(ClickSearch::testLine(at, window, canShade, under)));
        return under;
    };
    world.controls = [&said](std::int64_t strip) { return said.controls(strip); };
    world.place = [&said] { return said.place(); };
    world.rollingWindow = t.rollingWindow;
    world.rollButton = t.rollButton;
    world.titleBar = t.titleBar;
    return ShadeClick::decide(at, world);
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
