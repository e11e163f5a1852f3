// Taking in the boards app's lists of hidden windows, from the boards app alone.
#include "ShadingKit/Boards/HeldByBoards.h"

#include "ShadingKit/Boards/BoardsApp.h"

#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Notices/BusName.h"

namespace ulv {

HeldByBoards::Seams HeldByBoards::Seams::live() {
    const bool test = TestHook::isTestBuild();
    return Seams{
        .center = &NotificationCenter::distributed(),
        .say = [](const LogMessage& message) { Log::write(message, "Shading"); },
        .processOf = BusName::processOf,
        .isBoardsProcess = BoardsApp::isBoardsProcess,
        .boardsRuns = BoardsApp::runs,
        .name = test ? BoardHidingNotice::checkName() : BoardHidingNotice::name(),
        .ask = test ? BoardHidingNotice::checkAsk() : BoardHidingNotice::ask(),
    };
}

HeldByBoards::HeldByBoards(Seams seams) : seams_(std::move(seams)) {}

HeldByBoards::~HeldByBoards() { stop(); }

void HeldByBoards::start() {
    MainThread::assertOn();
    if (observer_) return;
    observer_ = seams_.center->onMain(seams_.name, std::nullopt, [self = self_.weak()](const Notification& notice) {
        if (auto* held = self.lock()) held->heard(notice);
    });
    seams_.center->post(Notification{seams_.ask, std::nullopt, std::nullopt});
}

void HeldByBoards::stop() { observer_.cancel(); }

void HeldByBoards::heard(const Notification& notice) {
    // Any program on the bus can post this name; only the boards app may say which windows it holds.
    const std::optional<std::int32_t> pid = notice.sender ? seams_.processOf(*notice.sender) : std::nullopt;
    if (!pid || !seams_.isBoardsProcess(*pid)) {
        if (!toldStranger_) {
            toldStranger_ = true;
            seams_.say(LogMessage("a list of windows out of sight with boards came from a program that is not ",
                                  std::string(Suite::name(Suite::App::gorrish)), ": it is ignored"));
        }
        return;
    }
    const auto hidden = BoardHidingNotice::read(notice.object ? std::optional<std::string_view>(*notice.object)
                                                              : std::nullopt);
    if (!hidden) return;
    std::unordered_set<std::uint32_t> windows;
    for (const auto& item : *hidden) windows.insert(item.window);
    if (windows != said_) {
        const std::size_t count = windows.size();
        seams_.say(LogMessage(std::string(Suite::name(Suite::App::gorrish)), " says ", count, " window",
                              count == 1 ? " is" : "s are", " out of sight with boards"));
    }
    said_ = std::move(windows);
}

bool HeldByBoards::holds(std::uint32_t window) const {
    if (!said_.contains(window)) return false;
    // A list left behind by a boards app that has quit holds nothing.
    return seams_.boardsRuns();
}

}  // namespace ulv
