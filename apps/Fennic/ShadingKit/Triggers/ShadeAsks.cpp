// A request names a window to be moved out of sight, so a program outside the suite must not be able
// to make one: the bus, not the notice, says who posted it.
#include "ShadingKit/Triggers/ShadeAsks.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Processes/Processes.h"

#include <unistd.h>

namespace ulv {

ShadeAsks::Seams ShadeAsks::Seams::live() {
    return Seams{
        .center = &NotificationCenter::distributed(),
        .name = TestHook::isTestBuild() ? ShadingNotice::testShade() : ShadingNotice::shade(),
        .processOf = BusName::processOf,
        .isSuiteApp = isSuiteProcess,
        .say = [](const LogMessage& message) { Log::write(message, "Shading"); },
    };
}

ShadeAsks::ShadeAsks(Seams seams, std::function<void(std::uint32_t)> asked)
    : seams_(std::move(seams)), asked_(std::move(asked)) {}

ShadeAsks::~ShadeAsks() = default;

void ShadeAsks::start() {
    MainThread::assertOn();
    if (observer_) return;
    observer_ = seams_.center->onMain(seams_.name, std::nullopt, [self = self_.weak()](const Notification& notice) {
        if (auto* asks = self.lock()) asks->heard(notice);
    });
}

bool ShadeAsks::isSuiteProcess(std::int32_t pid) {
    const auto app = Processes::runningApp(pid);
    if (!app || app->terminated || app->uid != ::getuid()) return false;
    return app->bundleIdentifier && Suite::isSuiteApp(std::string_view(*app->bundleIdentifier));
}

void ShadeAsks::heard(const Notification& notice) {
    const std::optional<std::int32_t> pid = notice.sender ? seams_.processOf(*notice.sender) : std::nullopt;
    if (!pid || !seams_.isSuiteApp(*pid)) {
        // Said once a run: a program that keeps asking must not fill the log.
        if (!toldStranger_) {
            toldStranger_ = true;
            seams_.say(LogMessage("a request to shade a window came from a program that is not one of the suite's "
                                  "apps: it is ignored, and so are the next ones from outside the suite"));
        }
        return;
    }
    const auto window = ShadingNotice::readShade(notice.object ? std::optional<std::string_view>(*notice.object)
                                                               : std::nullopt);
    if (!window) return;
    asked_(*window);
}

}  // namespace ulv
