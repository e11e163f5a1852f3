// The update offers: at start, from the hub window, and one app from its row.
#include "MarrowickKit/Update/UpdateOffering.h"

#include "MarrowickCore/Placement/Placement.h"

namespace ulv::marrowick {

namespace {

const std::string hub(Suite::hubName);

std::string shown(const std::optional<BundleVersion>& version) { return version ? version->description() : "?"; }

}  // namespace

UpdateOffering::UpdateOffering(Effects effects) : effects_(std::move(effects)) {}

UpdateOffering::~UpdateOffering() {
    if (stopWaitingForMover_) stopWaitingForMover_();
}

bool UpdateOffering::hubWasReplaced() {
    if (effects_.flavor() != Suite::Flavor::release || effects_.underTest()) return false;
    return HubReplaced::isReplaced(effects_.runningVersion(), effects_.versionOnDisk());
}

std::vector<SuiteUpdate::Offer> UpdateOffering::offers() {
    if (hubWasReplaced()) return {};
    const auto versions = effects_.versions();
    return SuiteUpdate::offers(versions.carried, versions.installed);
}

void UpdateOffering::askToReopenIfReplaced() {
    if (saidReplaced_ || !hubWasReplaced()) return;
    saidReplaced_ = true;
    effects_.say(LogMessage("update: ", hub, " was replaced where it is while it runs (", shown(effects_.runningVersion()),
                            " running, ", shown(effects_.versionOnDisk()),
                            " there): no update is offered from this one; asking to be reopened"));
    effects_.askToReopen(effects_.reopen, [this] {
        effects_.say(LogMessage("update: Later: this ", hub,
                                " runs on as it is, offering no update, until it is opened again"));
    });
}

void UpdateOffering::offerAtStart(bool setupShowing) {
    const auto flavor = effects_.flavor();
    if (flavor != Suite::Flavor::release || setupShowing) return;
    if (effects_.misplaced()) return;
    const auto mover = effects_.mover();
    if (!mover) {
        offer();
        return;
    }
    effects_.say("update: the hub that moved this one is still running; newer apps are looked for once it has gone");
    if (stopWaitingForMover_) stopWaitingForMover_ = nullptr;
    stopWaitingForMover_ = effects_.whenGone(*mover, [this] { moverGone(); });
    if (effects_.isGone(*mover)) moverGone();
}

void UpdateOffering::moverGone() {
    if (!stopWaitingForMover_) return;
    auto stop = std::move(stopWaitingForMover_);
    stopWaitingForMover_ = nullptr;
    stop();
    offer();
}

bool UpdateOffering::offer() {
    if (effects_.updating()) return false;
    askToReopenIfReplaced();
    const auto now = offers();
    if (now.empty()) {
        effects_.say(LogMessage("update: no installed app is older than ", hub, "'s copy"));
        return false;
    }
    std::string labels;
    for (const auto& each : now) labels += (labels.empty() ? "" : "; ") + each.label();
    effects_.say(LogMessage("update: offered: ", labels));
    effects_.show(SuiteUpdate::heading(effects_.hubVersion()), now,
                  [this, now](std::set<Suite::App> ticked) { effects_.update(SuiteUpdate::toInstall(now, ticked)); },
                  [this] {
                      effects_.say(LogMessage("update: Later: nothing updated; ", hub,
                                              "'s window and menu offer it again (Update…), and the next start"));
                  });
    return true;
}

void UpdateOffering::update(Suite::App only) {
    if (effects_.updating()) return;
    askToReopenIfReplaced();
    const auto now = offers();
    if (std::none_of(now.begin(), now.end(), [&](const SuiteUpdate::Offer& each) { return each.app == only; })) return;
    effects_.say(LogMessage("update: ", std::string(Suite::name(only)), " alone, from its row"));
    effects_.update({only});
}

}  // namespace ulv::marrowick
