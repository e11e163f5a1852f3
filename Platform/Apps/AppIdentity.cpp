// The identity rule, its stored form, and the catalogue it looks entries up in.
#include "Platform/Apps/AppIdentity.h"

#include <algorithm>
#include <cctype>

namespace ulv {

namespace {

constexpr std::string_view entryPrefix = "desktop-entry:";
constexpr std::string_view entrySuffix = ".desktop";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The entry ID a hint names: "org.example.Notes", or with ".desktop", or a path to the file.
std::string entryIDIn(std::string hint) {
    if (const auto slash = hint.rfind('/'); slash != std::string::npos) hint.erase(0, slash + 1);
    if (!endsWith(hint, entrySuffix)) hint += entrySuffix;
    return hint;
}

// Whether the entry runs the program of that name as it stands: its Exec is the program alone, or
// with field codes only ("xterm", "editor %U"), so that an entry that opens one of its windows
// ("editor --preferences") never names the program's windows.
bool runsAlone(const DesktopEntry& e, std::string_view program) {
    if (!e.shown || e.executable.empty()) return false;
    std::string_view base = e.executable;
    if (const auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (base != program) return false;
    std::string_view rest = e.exec;
    bool first = true;
    while (!rest.empty()) {
        const auto blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        if (!first && !word.empty() && word.front() != '%') return false;
        first = false;
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return true;
}

const std::optional<std::string>& nonEmpty(const std::optional<std::string>& value) {
    static const std::optional<std::string> none;
    return value && !value->empty() ? value : none;
}

}  // namespace

std::string AppIdentity::text() const {
    switch (kind) {
    case Kind::bundle: return value;
    case Kind::desktopEntry: return std::string(entryPrefix) + value;
    case Kind::executable: return value;
    }
    return value;
}

std::optional<AppIdentity> AppIdentity::fromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.substr(0, entryPrefix.size()) == entryPrefix) {
        if (text.size() == entryPrefix.size()) return std::nullopt;
        return desktopEntry(std::string(text.substr(entryPrefix.size())));
    }
    if (text.front() == '/') return executable(std::string(text));
    // No bundle identifier holds a colon: some other form this reader does not know.
    if (text.find(':') != std::string_view::npos) return std::nullopt;
    return bundle(std::string(text));
}

AppCatalogue::AppCatalogue(std::vector<DesktopEntry> entries) : entries_(std::move(entries)) {
    // The first of an ID wins, as the folders' precedence does.
    for (std::size_t i = 0; i < entries_.size(); ++i) byID_.emplace(entries_[i].id, i);
}

const DesktopEntry* AppCatalogue::byID(const std::string& id) const {
    const auto found = byID_.find(id);
    return found == byID_.end() ? nullptr : &entries_[found->second];
}

const DesktopEntry* AppCatalogue::byWMClass(const std::string& wmClass) const {
    if (wmClass.empty()) return nullptr;
    for (const DesktopEntry& e : entries_)
        if (e.startupWMClass == wmClass) return &e;
    if (const DesktopEntry* e = byID(wmClass + std::string(entrySuffix))) return e;
    if (const DesktopEntry* e = byID(lowered(wmClass) + std::string(entrySuffix))) return e;
    // Programs that name their windows after themselves ("XTerm" of xterm) and whose entry has
    // another ID. An entry that declares its windows' class names no window of another class, even
    // when it runs the same program (an entry giving its own terminal a class of its own).
    for (const std::string& program : {wmClass, lowered(wmClass)})
        for (const DesktopEntry& e : entries_)
            if ((!e.startupWMClass || e.startupWMClass->empty()) && runsAlone(e, program)) return &e;
    return nullptr;
}

namespace AppIdentities {

std::optional<AppIdentity> identify(const IdentitySources& sources, const AppCatalogue& catalogue) {
    if (const auto& bundle = nonEmpty(sources.bundleID)) return AppIdentity::bundle(*bundle);
    for (const auto* hint : {&sources.gtkApplicationID, &sources.kdeDesktopFile})
        if (const auto& named = nonEmpty(*hint))
            if (const DesktopEntry* e = catalogue.byID(entryIDIn(*named))) return AppIdentity::desktopEntry(e->id);
    for (const auto* part : {&sources.wmClass, &sources.wmInstance})
        if (const auto& name = nonEmpty(*part))
            if (const DesktopEntry* e = catalogue.byWMClass(*name)) return AppIdentity::desktopEntry(e->id);
    if (const auto& path = nonEmpty(sources.executable); path && path->front() == '/') return AppIdentity::executable(*path);
    return std::nullopt;
}

}  // namespace AppIdentities

}  // namespace ulv
