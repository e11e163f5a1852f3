// Reading an app's published status field by field, and the rules over the result.
#include "MarrowickCore/Status/AppStatus.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickCore/Status/ShortTime.h"

namespace ulv::marrowick {

namespace StatusValue {

std::optional<bool> truth(const Plist& value) {
    if (const auto* flag = value.asBoolean()) return *flag;
    if (const auto* number = value.asInteger()) {
        const auto whole = number->asSigned();
        if (whole == 0) return false;
        if (whole == 1) return true;
    }
    return std::nullopt;
}

std::optional<std::string> text(const Plist& value) {
    if (const auto* said = value.asText(); said && !said->empty()) return *said;
    return std::nullopt;
}

std::optional<std::int64_t> count(const Plist& value) {
    if (const auto* number = value.asInteger())
        if (const auto whole = number->asSigned(); whole && *whole >= 1) return *whole;
    return std::nullopt;
}

std::optional<AppStatus::Gathered> gathered(const Plist& value) {
    const auto* record = value.asDictionary();
    if (!record) return std::nullopt;
    const auto summary = record->find(ControlProtocol::Gathered::summary);
    const auto at = record->find(ControlProtocol::Gathered::at);
    if (summary == record->end() || at == record->end()) return std::nullopt;
    const auto* summaryText = summary->second.asText();
    if (!summaryText) return std::nullopt;
    if (const auto* real = at->second.asReal()) return AppStatus::Gathered{*summaryText, *real};
    if (const auto* number = at->second.asInteger()) {
        if (const auto whole = number->asSigned()) return AppStatus::Gathered{*summaryText, static_cast<double>(*whole)};
        if (const auto big = number->asUnsigned()) return AppStatus::Gathered{*summaryText, static_cast<double>(*big)};
    }
    return std::nullopt;
}

}  // namespace StatusValue

namespace {

template <typename Reader>
auto field(const Plist::Dictionary& said, std::string_view key, Reader reader) -> decltype(reader(Plist())) {
    const auto found = said.find(key);
    if (found == said.end()) return std::nullopt;
    return reader(found->second);
}

}  // namespace

AppStatus AppStatus::read(const std::string& app, bool isInstalled, bool isRunning, const Plist::Dictionary& said) {
    using namespace ControlProtocol;
    AppStatus status;
    status.isInstalled = isInstalled;
    status.isRunning = isRunning;
    status.enabled = field(said, Key::enabled, StatusValue::truth);
    status.permissions = field(said, Key::permissions, StatusValue::text);
    status.protocolVersion = field(said, Key::protocolVersion, StatusValue::count);
    status.hasOwnLoginItem = field(said, Key::loginItem, StatusValue::truth);
    status.iconHidden = field(said, Key::iconHidden, StatusValue::truth);
    status.screenRecording = field(said, Key::screenRecording, StatusValue::text);
    status.keys = SuiteKeys::said(app, said);
    status.tour = field(said, Key::tour, [](const Plist& value) -> std::optional<std::string> {
        if (const auto* text = value.asText()) return *text;
        return std::nullopt;
    });
    status.gathered = field(said, Key::gathered, StatusValue::gathered);
    return status;
}

AppStatus AppStatus::plain(bool isInstalled, bool isRunning, std::optional<bool> enabled,
                           std::optional<std::string> permissions, std::optional<std::int64_t> protocolVersion,
                           std::optional<bool> hasOwnLoginItem, std::optional<bool> iconHidden) {
    AppStatus status;
    status.isInstalled = isInstalled;
    status.isRunning = isRunning;
    status.enabled = enabled;
    status.permissions = std::move(permissions);
    status.protocolVersion = protocolVersion;
    status.hasOwnLoginItem = hasOwnLoginItem;
    status.iconHidden = iconHidden;
    return status;
}

std::optional<std::string> AppStatus::missingPermission() const {
    if (isRunning && permissions && *permissions != "ok") return permissions;
    return std::nullopt;
}

std::string AppStatus::summary(const TimeOfDay& timeOfDay) const {
    if (!isInstalled) return "Not installed";
    if (isRunning) {
        if (quitting == Quitting::asked) return "Quitting\u2026";
        if (quitting == Quitting::overdue) return "Still quitting";
        if (permissions && *permissions != "ok") return "Needs permission";
        if (enabled == false) return "Switched off";
        return "Running";
    }
    if (!crashedAt) return "Not running";
    return "Quit unexpectedly at " + timeOfDay(*crashedAt);
}

std::string AppStatus::summary() const { return summary([](Date date) { return ShortTime::of(date); }); }

bool AppStatus::needsAttention() const {
    if (!isInstalled) return false;
    return missingPermission().has_value() || hasCrashed() || quitting == Quitting::overdue;
}

}  // namespace ulv::marrowick
