// The permissions page.
#include "MarrowickCore/Setup/PermissionsPage.h"

#include "CommonCore/Desktop/AccessAsking.h"

namespace ulv::marrowick {

namespace {

using SuiteSetup::Need;
using SuiteSetup::Tick;

std::string nameOf(Suite::App app) { return std::string(Suite::name(app)); }

std::string purpose(Need::Kind kind) {
    return kind == Need::Kind::windows ? " to control your windows" : " to use Screen Recording";
}

std::vector<Need> ofKind(const std::vector<Need>& needs, Need::Kind kind) {
    std::vector<Need> out;
    for (const auto& need : needs)
        if (need.kind == kind) out.push_back(need);
    return out;
}

}  // namespace

std::vector<Need> PermissionsPage::needed() const { return ofKind(needs_, Need::Kind::windows); }
std::vector<Need> PermissionsPage::offered() const { return ofKind(needs_, Need::Kind::pictures); }

SuiteSetup::Step PermissionsPage::step(const Need& need, Tick tick) const {
    return SuiteSetup::step(need, tick, asked_.contains(need.app));
}

PermissionsPage::Row PermissionsPage::row(const Need& need, Tick tick) const {
    const std::string name = nameOf(need.app);
    const std::string allow = "Allow " + name + purpose(need.kind);
    switch (step(need, tick)) {
        case SuiteSetup::Step::starting: return {"Starting " + name + "\u2026", "Allow\u2026", allow};
        case SuiteSetup::Step::restart:
            return {"After granting access, restart " + name + " to apply the change.", "Restart " + name,
                    "Restart " + name};
        case SuiteSetup::Step::allow: return {"Not allowed yet", "Allow\u2026", allow};
        case SuiteSetup::Step::done: return {"\u2713 Allowed", std::nullopt, allow};
    }
    return {};
}

PermissionsPage::Action PermissionsPage::press(const Need& need, Tick tick) {
    using ControlProtocol::Command;
    if (need.kind == Need::Kind::windows) return Action::ask(Command::askAccess);
    if (tick == Tick::waiting && asked_.contains(need.app)) return Action::restart();
    asked_.insert(need.app);
    return Action::ask(Command::askScreenRecording);
}

std::optional<std::string> PermissionsPage::announcement(const Need& need, Tick tick, bool firstDrawing) {
    if (tick != Tick::granted) {
        given_.erase(need);
        return std::nullopt;
    }
    const bool fresh = given_.insert(need).second;
    if (!fresh || firstDrawing) return std::nullopt;
    return nameOf(need.app) + " has permission" + purpose(need.kind) + ".";
}

std::string PermissionsPage::restartLine(Suite::App app) {
    return "If you enabled Screen Recording for " + nameOf(app) +
           (app == Suite::App::fennic ? ", restart it to match each bar to its window's color."
                                      : ", restart it to see window previews.");
}

std::optional<Need> PermissionsPage::restartOffered(std::optional<Suite::App> app,
                                                    const std::optional<std::string>& screenRecording) {
    if (!app || screenRecording != ControlProtocol::ScreenRecording::asked) return std::nullopt;
    for (const auto& need : SuiteSetup::offers())
        if (need.app == *app) return need;
    return std::nullopt;
}

std::optional<PermissionsPage::Line> PermissionsPage::line(const std::vector<Need>& lacking,
                                                           const std::vector<Need>& offered) {
    if (lacking.empty()) {
        const auto text = SuiteSetup::offeredLine(offered);
        if (!text) return std::nullopt;
        return Line{*text, false};
    }
    return Line{*SuiteSetup::lackingLine(lacking), true};
}

}  // namespace ulv::marrowick
