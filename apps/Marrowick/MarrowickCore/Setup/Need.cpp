// Permissions the apps need and may be offered, and their state on the permissions page.
#include "MarrowickCore/Setup/Need.h"

#include "CommonCore/Desktop/AccessAsking.h"
#include "CommonCore/Desktop/PrivacyPane.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Setup/SuiteSetup.h"

namespace ulv::marrowick::SuiteSetup {

namespace {

std::vector<Need> ofKind(Need::Kind kind) {
    std::vector<Need> out;
    for (const auto& [app, entry] : Catalogue::managed())
        if (entry.permissions.contains(kind)) out.push_back({app, kind});
    return out;
}

std::string nameOf(Suite::App app) { return std::string(Suite::name(app)); }

}  // namespace

std::string Need::permission() const {
    return kind == Kind::windows ? PrivacyPane::name() : std::string("screen recording");
}

std::string Need::line() const {
    if (kind == Kind::windows) return AccessAsking::accessibilityLine(Suite::name(app));
    if (app == Suite::App::fennic) return nameOf(app) + " can match the bar's color to the window's title bar.";
    return nameOf(app) + " can show window previews.";
}

const std::vector<Need>& needs() {
    static const std::vector<Need> list = ofKind(Need::Kind::windows);
    return list;
}

const std::vector<Need>& offers() {
    static const std::vector<Need> list = ofKind(Need::Kind::pictures);
    return list;
}

std::vector<Need> lacking(const std::map<Suite::App, std::string>& permissions) {
    std::vector<Need> out;
    for (const auto& need : needs())
        if (const auto found = permissions.find(need.app); found != permissions.end() && found->second == Need::said)
            out.push_back(need);
    return out;
}

std::vector<Need> offered(const std::map<Suite::App, std::string>& screenRecording) {
    using namespace ControlProtocol;
    std::vector<Need> out;
    for (const auto& need : offers()) {
        const auto found = screenRecording.find(need.app);
        if (found != screenRecording.end() &&
            (found->second == ScreenRecording::missing || found->second == ScreenRecording::asked))
            out.push_back(need);
    }
    return out;
}

std::optional<std::string> lackingLine(const std::vector<Need>& needs) {
    if (needs.empty()) return std::nullopt;
    if (needs.size() == 1) return AccessAsking::accessibilityLine(Suite::name(needs.front().app));
    return std::to_string(needs.size()) + " apps need permission to control your windows.";
}

std::optional<std::string> offeredLine(const std::vector<Need>& needs) {
    if (needs.empty()) return std::nullopt;
    if (needs.size() == 1) return "Screen Recording enables an extra feature in " + nameOf(needs.front().app) + ".";
    std::string names;
    for (std::size_t i = 0; i < needs.size(); ++i) names += (i > 0 ? " and " : "") + nameOf(needs[i].app);
    return "Screen Recording enables extra features in " + names + ".";
}

Tick tick(const Need& need, bool isRunning, const std::optional<std::string>& permissions,
          const std::optional<std::string>& screenRecording) {
    if (!isRunning) return Tick::notRunning;
    if (need.kind == Need::Kind::pictures)
        return screenRecording == ControlProtocol::ScreenRecording::ok ? Tick::granted : Tick::waiting;
    return !permissions || *permissions == Need::said ? Tick::waiting : Tick::granted;
}

Step step(const Need& need, Tick tick, bool asked) {
    switch (tick) {
        case Tick::notRunning: return Step::starting;
        case Tick::granted: return Step::done;
        case Tick::waiting: return need.kind == Need::Kind::pictures && asked ? Step::restart : Step::allow;
    }
    return Step::allow;
}

}  // namespace ulv::marrowick::SuiteSetup
