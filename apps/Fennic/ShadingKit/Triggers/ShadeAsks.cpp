// A request names a window to be moved out of sight, so a program outside the suite must not be able
// to make one: the bus, not the notice, says who posted it, and the link's peer check whether that is
// a suite app.
#include "ShadingKit/Triggers/ShadeAsks.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Processes/Processes.h"

#include <unistd.h>

namespace ulv {

ShadeAsks::Seams ShadeAsks::Seams::live() {
    return Seams{
        .center = &NotificationCenter::distributed(),
        .name = TestHook::isTestBuild() ? ShadingNotice::testShade() : ShadingNotice::shade(),
        .posters = NoticePosters::Seams::live(
            [](const SuitePeer::Token& poster) { return NoticePosters::problemOf(poster, suiteAppOf); }),
        .say = [](const LogMessage& message) { Log::write(message, "Shading"); },
    };
}

ShadeAsks::ShadeAsks(Seams seams, std::function<void(std::uint32_t)> asked)
    : seams_(std::move(seams)), asked_(std::move(asked)), posters_(seams_.posters) {}

ShadeAsks::~ShadeAsks() = default;

void ShadeAsks::start() {
    MainThread::assertOn();
    if (observer_) return;
    observer_ = seams_.center->onMain(seams_.name, std::nullopt, [self = self_.weak()](const Notification& notice) {
        if (auto* asks = self.lock()) asks->heard(notice);
    });
}

std::optional<std::string> ShadeAsks::suiteAppOf(std::int32_t pid) {
    const auto app = Processes::runningApp(pid);
    if (!app || app->terminated || app->uid != ::getuid() || !app->bundleIdentifier) return std::nullopt;
    if (!Suite::isSuiteApp(std::string_view(*app->bundleIdentifier))) return std::nullopt;
    return app->bundleIdentifier;
}

void ShadeAsks::heard(const Notification& notice) {
    const auto window = ShadingNotice::readShade(notice.object ? std::optional<std::string_view>(*notice.object)
                                                               : std::nullopt);
    if (!window) return;
    const bool weighed = posters_.weigh(notice.sender, [self = self_.weak(), window = *window](const auto& problem) {
        auto* asks = self.lock();
        if (!asks) return;
        if (!problem) return asks->asked_(window);
        // Said once a run: a program that keeps asking must not fill the log.
        if (asks->toldStranger_) return;
        asks->toldStranger_ = true;
        asks->seams_.say(LogMessage("a request to shade a window came from a program that is not one of the suite's "
                                    "apps (", *problem,
                                    "): it is ignored, and so are the next ones from outside the suite"));
    });
    if (weighed || toldTooMany_) return;
    toldTooMany_ = true;
    seams_.say(LogMessage("requests to shade a window came faster than ", static_cast<int>(NoticePosters::rateOfOne),
                          " a second from one program or ", static_cast<int>(NoticePosters::rateOfAll),
                          " from all: the ones beyond are dropped, which is said once"));
}

}  // namespace ulv
