// The live seams of the stand-down watch: the channel on the session bus, the suite's apps among
// the running processes, process ends through pidfds and one-shot main-loop timers.
#include "CommonKit/Desktop/StandDownWatch.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Observer.h"
#include "Platform/Processes/Processes.h"
#include "Platform/Runtime/ProcessWide.h"

#include <string>
#include <unistd.h>

namespace ulv {

StandDownWatch::Seams StandDownWatch::Seams::live() {
    Seams seams;
    seams.ownPID = static_cast<std::int32_t>(::getpid());
    seams.hear = [](std::function<void(const Plist&)> heard) {
        auto observer = std::make_shared<Notices::Observer>();
        observer->observe(std::string(ControlProtocol::keysRecordingChannel), std::nullopt,
                          [heard = std::move(heard)](const std::string&, const std::optional<std::string>&,
                                                     const std::optional<Plist>& userInfo) {
                              if (userInfo) heard(*userInfo);
                          });
        return Subscription([observer]() mutable { observer.reset(); });
    };
    seams.isSuiteApp = [](std::int32_t pid) {
        auto app = Processes::runningApp(pid);
        return app && !app->terminated && Suite::reading(app->bundleIdentifier).has_value();
    };
    seams.whenEnds = [](std::int32_t pid, std::function<void()> ended) {
        return Subscription(ProcessEnd::whenEnds(pid, std::move(ended)));
    };
    seams.after = [](double seconds, std::function<void()> fire) { return Timer::after(seconds, std::move(fire)); };
    seams.isRecordingHere = [] { return KeysRecording::isRecording(); };
    seams.post = [](std::string_view state) { KeysRecording::announce(state); };
    return seams;
}

StandDownWatch& StandDownWatch::shared() {
    // Lives as long as the process and keeps listening.
    static ProcessWide<StandDownWatch> watch(Seams::live());
    return *watch;
}

}  // namespace ulv
