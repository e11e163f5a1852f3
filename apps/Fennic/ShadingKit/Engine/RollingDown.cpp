// Rolling a window down where its strip stands, the strip's buttons, and bringing every window
// back: one after another, or at quit all at once on the main thread after the read queue drained.
#include "ShadingKit/Engine/Shader.h"

#include "CommonCore/Geometry/OffScreen.h"
#include "Platform/MainLoop/MainThread.h"
#include "ShadingCore/Watch/ShadedWindows.h"
#include "ShadingKit/Access/OwnShadeWindow.h"
#include "ShadingKit/Access/ShadeDesk.h"

namespace ulv {

namespace {

// The longest the quit waits for the read queue: a Dock wait at most, and a little more.
constexpr double drainPatience = 5.0;

}  // namespace

Point Shader::target(const Entry& entry, const std::vector<Rect>& displays) const {
    const Rect main = displays.empty() ? Rect() : displays.front();
    return ShadedWindows::visibleTarget(entry.strip->frame().origin, entry.size, main,
                                        [&](const Rect& frame) { return OffScreen::isOutOfSight(frame, displays); });
}

void Shader::unshade(const std::shared_ptr<Entry>& entry, bool activate, bool quiet,
                     std::optional<AfterUnshading> after) {
    MainThread::assertOn();
    if (!entry || isQuitting() || std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) return;
    if (entry->life.askedToUnshade(UnshadeAsk{activate, quiet, after}) != ShadeLifeAsking::begins) return;
    const std::vector<Rect> displays = seams_.displays();
    const Point to = target(*entry, displays);
    auto weak = self_.weak();
    auto back = seams_.backOnMain;
    auto window = entry->window;
    const Size size = entry->size;
    const bool inDock = entry->inDock;
    const auto windowID = entry->windowID;
    const std::uint64_t id = entry->id;
    seams_.read([=] {
        const bool ok = window->restore(to, size, displays, activate, inDock, windowID);
        if (ok && after) window->closeOrMinimize(*after);
        back([=] {
            auto* s = weak.lock();
            if (!s || s->isQuitting()) return;
            auto e = s->find(id);
            if (!e) return;
            e->life.unshadeEnded();
            s->endUnshading(e, ok, activate, quiet, to);
        });
    });
}

bool Shader::endUnshading(const std::shared_ptr<Entry>& entry, bool ok, bool, bool quiet, Point at) {
    MainThread::assertOn();
    if (!ok) {
        seams_.say(LogMessage("could not bring back window of ", entry->appName,
                              " (is it not responding?); keeping its strip"));
        if (!quiet) seams_.beep();
        return false;
    }
    remove(entry);
    seams_.say(LogMessage("unshaded window of ", entry->appName, " to (", at.x, ", ", at.y, ")"));
    tellTour("unshaded");
    // Bringing the app forward is the raise the window got as it came back.
    saveRecord();
    return true;
}

void Shader::buttonPressed(const std::shared_ptr<Entry>& entry, StripPanel::Button button) {
    switch (button) {
    case StripPanel::Button::close: return unshade(entry, true, false, AfterUnshading::close);
    case StripPanel::Button::minimize: return unshade(entry, false, false, AfterUnshading::minimize);
    case StripPanel::Button::zoom:
    case StripPanel::Button::expand: return unshade(entry, true, false, std::nullopt);
    case StripPanel::Button::settings: return showSettings();
    }
}

bool Shader::bringBack(QWidget* own) {
    MainThread::assertOn();
    const OwnShadeWindow window(own);
    for (const auto& e : entries_)
        if (e->window->isSame(window)) {
            unshade(e, true, false, std::nullopt);
            return true;
        }
    return false;
}

void Shader::bringAllBack(bool quitting) {
    MainThread::assertOn();
    if (!quitting) {
        for (const auto& e : std::vector<std::shared_ptr<Entry>>(entries_)) unshade(e, false, true, std::nullopt);
        return;
    }
    // From here on no step of a roll-up still on its way makes an entry or parks a window.
    quitting_->store(true);
    spare_.reset();
    if (!seams_.drainRead(drainPatience))
        seams_.say("the windows' work did not end in time at quit; bringing the windows back all the same");
    const std::vector<Rect> displays = seams_.displays();
    const std::vector<std::shared_ptr<Entry>> all = entries_;

    std::vector<ShadeDesk::DockEntry> docked;
    for (const auto& e : all)
        if (e->inDock) docked.push_back(ShadeDesk::DockEntry{e->window, e->windowID, target(*e, displays), e->pid});
    std::vector<ShadeDesk::FromDock> fromDock;
    if (!docked.empty()) fromDock = seams_.desk->restoreFromDock(docked);

    std::size_t nextDocked = 0;
    for (const auto& e : all) {
        const Point to = target(*e, displays);
        std::shared_ptr<ShadeWindow> window = e->window;
        if (e->inDock && nextDocked < fromDock.size() && fromDock[nextDocked++].window)
            window = fromDock[nextDocked - 1].window;
        const bool ok = window->restore(to, e->size, displays, false, e->inDock, e->windowID);
        endUnshading(e, ok, false, true, to);
    }
    // Windows that could not be put back stay in the record, for the next start.
    saveRecord();
}

}  // namespace ulv
