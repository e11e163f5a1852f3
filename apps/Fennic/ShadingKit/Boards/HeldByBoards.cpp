// Taking in the boards app's lists of hidden windows, from the boards app alone.
#include "ShadingKit/Boards/HeldByBoards.h"

#include "ShadingKit/Boards/BoardsApp.h"

#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv {

HeldByBoards::Seams HeldByBoards::Seams::live() {
    const bool test = TestHook::isTestBuild();
    return Seams{
        .center = &NotificationCenter::distributed(),
        .say = [](const LogMessage& message) { Log::write(message, "Shading"); },
        .posters = NoticePosters::Seams::live(
            [](const SuitePeer::Token& poster) { return NoticePosters::problemOf(poster, BoardsApp::claimOf); }),
        .boardsRuns = BoardsApp::runs,
        .name = test ? BoardHidingNotice::checkName() : BoardHidingNotice::name(),
        .ask = test ? BoardHidingNotice::checkAsk() : BoardHidingNotice::ask(),
    };
}

HeldByBoards::HeldByBoards(Seams seams) : seams_(std::move(seams)), posters_(seams_.posters) {}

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
    auto hidden = BoardHidingNotice::read(notice.object ? std::optional<std::string_view>(*notice.object)
                                                        : std::nullopt);
    if (!hidden) return;
    std::unordered_set<std::uint32_t> windows;
    for (const auto& item : *hidden) windows.insert(item.window);
    auto take = [self = self_.weak(), windows = std::move(windows)](const NoticePosters::Problem& problem) {
        if (auto* held = self.lock()) held->take(windows, problem);
    };
    if (posters_.weigh(notice.sender, std::move(take)) || toldTooMany_) return;
    toldTooMany_ = true;
    seams_.say(LogMessage("lists of windows out of sight with boards came faster than ",
                          static_cast<int>(NoticePosters::rateOfOne),
                          " a second: the ones beyond are dropped, which is said once"));
}

void HeldByBoards::take(const std::unordered_set<std::uint32_t>& windows, const NoticePosters::Problem& problem) {
    if (problem) {
        if (!toldStranger_) {
            toldStranger_ = true;
            seams_.say(LogMessage("a list of windows out of sight with boards came from a program that is not ",
                                  std::string(Suite::name(Suite::App::gorrish)), " (", *problem, "): it is ignored"));
        }
        return;
    }
    if (windows != said_) {
        const std::size_t count = windows.size();
        seams_.say(LogMessage(std::string(Suite::name(Suite::App::gorrish)), " says ", count, " window",
                              count == 1 ? " is" : "s are", " out of sight with boards"));
    }
    said_ = windows;
}

bool HeldByBoards::holds(std::uint32_t window) const {
    if (!said_.contains(window)) return false;
    // A list left behind by a boards app that has quit holds nothing.
    return seams_.boardsRuns();
}

}  // namespace ulv
