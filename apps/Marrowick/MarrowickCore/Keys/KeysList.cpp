// Building the keys list.
#include "MarrowickCore/Keys/KeysList.h"

#include "CommonCore/Suite/Suite.h"

#include <set>

namespace ulv::marrowick::KeysList {

namespace {

using SuiteKeys::Severity;

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) out += (out.empty() ? "" : " ") + text;
    return out;
}

std::string counted(std::int64_t count, std::string_view one, std::string_view more) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::vector<Tag> tags(const SuiteKeys::Entry& entry, const std::vector<SuiteKeys::Finding>& findings) {
    std::vector<std::string> clashes, overlaps;
    if (entry.appWarning) clashes.push_back(*entry.appWarning);
    for (const auto& finding : findings) {
        const auto text = finding.warning(entry);
        if (!text) continue;
        (finding.severity == Severity::clash ? clashes : overlaps).push_back(*text);
    }
    std::vector<Tag> out;
    if (!clashes.empty())
        out.push_back({Severity::clash,
                       clashes.size() == 1 ? std::string("Clash") : counted(std::int64_t(clashes.size()), "clash", "clashes"),
                       joined(clashes)});
    if (!overlaps.empty())
        out.push_back({Severity::overlap,
                       overlaps.size() == 1 ? std::string("Overlap")
                                            : counted(std::int64_t(overlaps.size()), "overlap", "overlaps"),
                       joined(overlaps)});
    return out;
}

}  // namespace

std::string how(SuiteKeys::Kind kind) {
    switch (kind) {
        case SuiteKeys::Kind::held: return "hold";
        case SuiteKeys::Kind::click: return "hold + click";
        case SuiteKeys::Kind::shortcut: return "press";
    }
    return {};
}

List make(const std::vector<Listed>& apps) {
    std::vector<const Listed*> kept;
    for (const auto& listed : apps) {
        const auto& keys = listed.status.keys;
        if (!listed.status.isInstalled) continue;
        if ((keys && !keys->empty()) || (!keys && listed.app.hasKeys)) kept.push_back(&listed);
    }
    std::vector<SuiteKeys::Entry> all;
    std::set<std::string> running;
    for (const auto* listed : kept) {
        if (listed->status.keys) all.insert(all.end(), listed->status.keys->begin(), listed->status.keys->end());
        if (listed->status.isRunning) running.insert(listed->app.bundleID);
    }
    const auto runningFindings = SuiteKeys::findings(all, running);
    const auto fullFindings = SuiteKeys::findings(all);

    List list;
    for (const auto* listed : kept) {
        Group group{listed->app, State::neverSaid, {}, listed->status.isRunning};
        if (listed->status.keys) group.state = listed->status.isRunning ? State::ready : State::notRunning;
        const auto& findings = running.contains(listed->app.bundleID) ? runningFindings : fullFindings;
        if (listed->status.keys)
            for (const auto& entry : *listed->status.keys)
                group.rows.push_back({entry, how(entry.kind), entry.changeable && group.state == State::ready,
                                      group.state != State::ready, tags(entry, findings)});
        list.groups.push_back(std::move(group));
    }
    list.summary = summary(runningFindings);
    list.button = button(list.summary);
    return list;
}

Summary summary(const std::vector<SuiteKeys::Finding>& findings) {
    Summary out;
    for (const auto& finding : findings) ++(finding.severity == Severity::clash ? out.clashes : out.overlaps);
    const std::string c = counted(out.clashes, "clash", "clashes");
    const std::string o = counted(out.overlaps, "overlap", "overlaps");
    if (out.clashes > 0 && out.overlaps > 0) {
        out.headline = out.status = c + ", " + o;
    } else if (out.clashes > 0) {
        out.headline = c + ", no overlaps";
        out.status = c;
    } else if (out.overlaps > 0) {
        out.headline = o + ", no clashes";
        out.status = o;
    } else {
        out.headline = out.status = "No overlaps or clashes";
    }
    return out;
}

Button button(const Summary& summary) {
    Button out;
    out.isOrange = summary.clashes > 0;
    out.title = std::string(out.isOrange ? "\u26A0 " : "") + "Show Shortcuts\u2026";
    out.accessibilityLabel = "Show Shortcuts";
    if (summary.clashes > 0) out.accessibilityLabel += ", " + counted(summary.clashes, "clash", "clashes");
    if (summary.overlaps > 0) out.accessibilityLabel += ", " + counted(summary.overlaps, "overlap", "overlaps");
    return out;
}

std::string spoken(const SuiteKeys::Keys& keys, SuiteKeys::Kind kind) {
    if (keys.modifiers == 0 && !keys.keyCode) return "no key combination set";
    const std::string names = SuiteKeys::names(keys.modifiers, " ");
    switch (kind) {
        case SuiteKeys::Kind::held: return "hold " + names;
        case SuiteKeys::Kind::click: return "hold " + names + " and click";
        case SuiteKeys::Kind::shortcut: {
            const std::string label = keys.label.value_or("");
            return "press " + names + (!names.empty() && !label.empty() ? " " : "") + label;
        }
    }
    return {};
}

std::string Row::name() const { return Suite::name(entry.app) + ", " + entry.what; }

std::optional<std::string> Row::tagsSpoken() const {
    if (tags.empty()) return std::nullopt;
    std::vector<std::string> parts;
    for (const auto& tag : tags) parts.push_back(tag.title + ": " + tag.sentence);
    return joined(parts);
}

std::string Row::spoken(State state) const {
    std::string out = name() + ", " + KeysList::spoken(entry.keys(), entry.kind);
    if (!entry.on) out += ", switched off";
    if (state == State::notRunning) out += ", " + std::string(notRunningNote);
    if (state == State::ready && !entry.changeable) out += ", combines two sets of keys, can't be edited separately";
    if (const auto told = tagsSpoken()) out += ". " + *told;
    return out;
}

std::optional<std::string> Group::note() const {
    switch (state) {
        case State::ready: return std::nullopt;
        case State::notRunning: return std::string(notRunningNote);
        case State::neverSaid: return std::string(neverSaidNote);
    }
    return std::nullopt;
}

std::string Group::heading() const {
    const auto told = note();
    return told ? app.name + " \u00B7 " + *told : app.name;
}

std::optional<std::string> List::empty() const {
    if (groups.empty()) return std::string(noneWithKeys);
    return std::nullopt;
}

std::optional<Row> List::row(const Row::Key& key) const {
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (row.entry.app == key.app && row.entry.id == key.id) return row;
    return std::nullopt;
}

}  // namespace ulv::marrowick::KeysList
