// One placing on the desktop: the placer steps run on a queue of the placer's own, a look every few
// hundredths of a second on the uptime clock, with this desktop as their desk: the app's windows by
// its identity, moves through the window manager read back after they land, and activation only when
// the launch flow says no other box is in use.
#pragma once

#include "CommonKit/Desktop/EnhancedUI.h"
#include "Platform/Desktop/AXTypes.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "ZentrelCore/Placer/PlacerSteps.h"
#include "ZentrelKit/Flow/LaunchFlow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ulv::zentrel {

class WindowPlacer : public std::enable_shared_from_this<WindowPlacer>, private PlacerDesk<AXUIElement> {
public:
    using Target = WindowTarget;

    // Main thread.
    static std::shared_ptr<WindowPlacer> make(RunningApp app, Rect box, Rect bounds, Target target,
                                              std::set<std::uint32_t> old, bool launchedHidden,
                                              bool bringForwardWhenPlaced, std::function<bool()> mayActivate);
    ~WindowPlacer() override;
    WindowPlacer(const WindowPlacer&) = delete;
    WindowPlacer& operator=(const WindowPlacer&) = delete;

    // Starts looking; `finished` gets the outcome once, on the main thread. Main thread.
    void start(std::function<void(PlacerOutcome)> finished);
    // Gives the placing up; nothing when it already ended. Main thread.
    void stop();
    // Ends the looks at once, waiting for the one under way: at the program's end. Main thread.
    void endLooks();

    // Moves and sizes one window into the box, corrects it once, and gives the frame it reached;
    // none when it could not be moved or did not land. Any thread.
    static std::optional<Rect> moveIntoBox(const AXUIElement& window, const Rect& box, const Rect& bounds,
                                           const std::string& name);
    static void logEnhancedUI(EnhancedUI::Said said);

private:
    WindowPlacer(RunningApp app, Rect box, Rect bounds, Target target, std::set<std::uint32_t> old, bool launchedHidden,
                 bool bringForwardWhenPlaced, std::function<bool()> mayActivate);

    // Runs the job on the placer's queue that many seconds from now, while the placer exists.
    void onQueue(double after, std::function<void(WindowPlacer&)> job);
    void tick();
    // Looks at the placed window once its placing ended, until the steps want no more.
    void lookAgain();
    void finish(const PlacerSteps<AXUIElement>::End& end);
    void activate(bool sayWhenNot);

    bool hasQuit() override;
    bool makesWindows() override;
    std::string appName() override;
    std::optional<AXUIElement> focusedWindow() override;
    std::optional<Rect> frame(const AXUIElement& window) override;
    std::optional<Rect> place(const AXUIElement& window) override;
    std::optional<std::set<std::uint32_t>> windowNumbers() override;
    bool detachTab() override;
    void showApp() override;
    void bringForward() override;
    void log(const std::string& line) override;

    const RunningApp app_;
    const Rect box_;
    const Rect bounds_;
    const Target target_;
    const bool launchedHidden_;
    const std::function<bool()> mayActivate_;
    const std::set<std::uint32_t> old_;
    // The rest belongs to the queue.
    PlacerSteps<AXUIElement> steps_;
    std::optional<std::function<void(PlacerOutcome)>> finished_;
    std::function<void()> outcome_;  // the outcome's delivery, handed to the main thread after the job
    bool seenRunning_ = false;
    std::atomic<bool> stopped_ = false;
    std::optional<AXUIElement> front_;  // the window last found, which activating the app raises
    MainQueue::Handover toMain_;
    std::unique_ptr<SerialQueue> queue_;
};

// The flow's live placing: a placer for an app the platform knows; `other` at once for one it does not.
std::function<void()> placeLive(const LaunchFlow::Placing& placing, std::function<void(PlacerOutcome)> done);

}  // namespace ulv::zentrel
