// The sentences for two apps' shortcuts that meet, the findings over all apps, and the warning for a
// shortcut being set.
#include "CommonCore/Keys/SuiteKeysFinding.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/Text/HashMix.h"
#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/Suite/Suite.h"

#include <algorithm>

namespace ulv::SuiteKeys {

namespace {

// What one sentence about `mine` against `theirs` may say.
struct Words {
    std::string mine, theirs;
    std::string ownApp, otherApp, otherApps;
    std::string what;
    std::string myMods, theirMods;
    std::string myKey, theirKey;
};

std::string shown(const Entry& e) { return e.kind == Kind::click ? SuiteKeys::shown(e.modifiers, "click") : e.display(); }

std::string possessive(const std::string& name) {
    return name + (!name.empty() && name.back() == 's' ? "'" : "'s");
}

Words wordsFor(const Entry& mine, const Entry& theirs) {
    Words w;
    w.mine = shown(mine);
    w.theirs = shown(theirs);
    w.ownApp = Suite::name(mine.app);
    w.otherApp = Suite::name(theirs.app);
    w.otherApps = possessive(w.otherApp);
    w.what = theirs.what;
    w.myMods = SuiteKeys::shown(mine.modifiers);
    w.theirMods = SuiteKeys::shown(theirs.modifiers);
    w.myKey = mine.label.value_or("the key");
    w.theirKey = theirs.label.value_or("the key");
    return w;
}

bool within(int a, int b) { return (a & b) == a; }
bool strictlyWithin(int a, int b) { return within(a, b) && a != b; }

using Said = std::optional<std::pair<Severity, std::string>>;

Said clash(std::string s) { return std::pair{Severity::clash, std::move(s)}; }
Said overlap(std::string s) { return std::pair{Severity::overlap, std::move(s)}; }

}  // namespace

int rawValue(Severity severity) { return static_cast<int>(severity); }

std::optional<Severity> severityFromRaw(std::int64_t raw) {
    if (raw == 0) return Severity::overlap;
    if (raw == 1) return Severity::clash;
    return std::nullopt;
}

std::optional<std::pair<Severity, std::string>> warningAbout(const Entry& mine, const Entry& theirs) {
    const int a = mine.modifiers & SuiteKeys::modifiers;
    const int b = theirs.modifiers & SuiteKeys::modifiers;
    const auto w = [&] { return wordsFor(mine, theirs); };

    switch (mine.kind) {
        case Kind::click:
            if (a == 0 || a != b) return std::nullopt;
            if (theirs.kind == Kind::click) {
                auto x = w();
                return clash(x.mine + " also triggers " + x.otherApps + " action (" + x.what +
                             "). Both actions run at once.");
            }
            if (theirs.kind == Kind::held) {
                auto x = w();
                return overlap("In " + x.mine + ", " + x.myMods + " also triggers " + x.otherApps + " action (" +
                               x.what + "). Pausing on " + x.myMods + " before clicking can trigger " +
                               x.otherApp + ".");
            }
            return std::nullopt;

        case Kind::held:
            if (a == 0) return std::nullopt;
            if (theirs.kind == Kind::click) {
                if (a != b) return std::nullopt;
                auto x = w();
                return overlap(x.mine + " starts " + x.otherApps + " key combination, " + x.theirs + " (" +
                               x.what + "). Pausing on " + x.mine + " before clicking can trigger " + x.ownApp +
                               ".");
            }
            if (theirs.kind == Kind::held) {
                if (b == 0) return std::nullopt;
                auto x = w();
                if (a == b)
                    return clash(x.mine + " also triggers " + x.otherApps + " action (" + x.what +
                                 "). Both actions run at once.");
                if (strictlyWithin(a, b))
                    return overlap(x.mine + " is part of " + x.otherApps + " key combination, " + x.theirs + " (" +
                                   x.what + "). Pausing on " + x.mine + " as you press or release " + x.theirs +
                                   " can trigger " + x.ownApp + ".");
                if (strictlyWithin(b, a))
                    return overlap(x.mine + " includes " + x.otherApps + " key combination, " + x.theirs + " (" +
                                   x.what + "). Pausing on " + x.theirs + " as you press or release " + x.mine +
                                   " can trigger " + x.otherApp + ".");
                return std::nullopt;
            }
            {
                auto x = w();
                if (a == b && theirs.either)
                    return clash("You keep holding " + x.mine + " after pressing " + x.otherApps + " shortcut, " +
                                 x.theirs + " (" + x.what + "). Both actions run at once.");
                if (a == b)
                    return overlap(x.mine + " is part of " + x.otherApps + " shortcut, " + x.theirs + " (" + x.what +
                                   "). Pausing on " + x.mine + " before " + x.theirKey + " can trigger " +
                                   x.ownApp + ".");
                if (strictlyWithin(a, b))
                    return overlap(x.mine + " is part of " + x.otherApps + " shortcut, " + x.theirs + " (" + x.what +
                                   "). Pausing on " + x.mine + " as you press " + x.theirMods + " before " +
                                   x.theirKey + " can trigger " + x.ownApp + ".");
                return std::nullopt;
            }

        case Kind::shortcut:
            if (theirs.kind == Kind::held) {
                if (b == 0) return std::nullopt;
                auto x = w();
                if (a == b && mine.either)
                    return clash("In " + x.mine + ", you keep holding " + x.myMods + " after " + x.myKey +
                                 ". This also triggers " + x.otherApps + " action (" + x.what +
                                 "). Both actions run at once.");
                if (a == b)
                    return overlap("In " + x.mine + ", " + x.myMods + " also triggers " + x.otherApps + " action (" +
                                   x.what + "). Pausing on " + x.myMods + " before " + x.myKey +
                                   " can trigger " + x.otherApp + ".");
                if (strictlyWithin(b, a))
                    return overlap("In " + x.mine + ", " + x.myMods + " includes " + x.otherApps +
                                   " key combination, " + x.theirs + " (" + x.what + "). Pausing on " + x.theirs +
                                   " as you press " + x.myMods + " before " + x.myKey + " can trigger " +
                                   x.otherApp + ".");
                return std::nullopt;
            }
            if (theirs.kind == Kind::shortcut) {
                // Labels are not compared: the same key under two labels is still the same key.
                if (!mine.keyCode || !theirs.keyCode || *mine.keyCode != *theirs.keyCode || a != b)
                    return std::nullopt;
                auto x = w();
                return clash(x.mine + " is also " + x.otherApps + " shortcut (" + x.what +
                             "). Only one app can use it.");
            }
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> Finding::warning(const Entry& entry) const {
    if (entry.app == first.app && entry.id == first.id) return firstWarning;
    if (entry.app == second.app && entry.id == second.id) return secondWarning;
    return std::nullopt;
}

std::vector<Finding> findings(const std::vector<Entry>& in, const std::optional<std::set<std::string>>& counting) {
    std::vector<const Entry*> kept;
    for (const auto& e : in)
        if (e.on && (!counting || counting->contains(e.app))) kept.push_back(&e);

    std::vector<Finding> out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            const Entry& first = *kept[i];
            const Entry& second = *kept[j];
            if (first.app == second.app) continue;
            auto aboutFirst = warningAbout(first, second);
            if (!aboutFirst) continue;
            auto aboutSecond = warningAbout(second, first);
            if (!aboutSecond) continue;
            out.push_back(Finding{std::max(aboutFirst->first, aboutSecond->first), first, second,
                                  std::move(aboutFirst->second), std::move(aboutSecond->second)});
        }
    }
    return out;
}

std::optional<std::string> warning(const Entry& setting, const std::vector<Entry>& against,
                                   const std::vector<SystemShortcut>& system,
                                   const std::optional<std::set<std::string>>& counting) {
    std::vector<std::pair<Severity, std::string>> collected;
    for (const auto& other : against) {
        if (other.app == setting.app || !other.on || (counting && !counting->contains(other.app))) continue;
        if (auto said = warningAbout(setting, other)) collected.push_back(std::move(*said));
    }

    if (setting.kind == Kind::shortcut) {
        if (setting.keyCode) {
            const int mods = setting.modifiers & SuiteKeys::modifiers;
            auto taken = std::find_if(system.begin(), system.end(), [&](const SystemShortcut& s) {
                return (s.modifiers & SuiteKeys::modifiers) == mods && s.keyCode == *setting.keyCode;
            });
            if (taken != system.end())
                collected.emplace_back(Severity::clash,
                                       PlaceNames::onThisDesktop("Linux already uses " + setting.display() +
                                                                 ", so this shortcut may not work. Choose another or "
                                                                 "turn off the Linux shortcut in System Settings "
                                                                 "\u203A Keyboard \u203A Keyboard Shortcuts."));
        }
        if (auto caution = ShortcutRule::caution(setting.keys()))
            collected.emplace_back(Severity::overlap, std::move(*caution));
    }

    std::stable_sort(collected.begin(), collected.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });

    std::vector<std::string> texts;
    for (auto& [severity, text] : collected)
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
    if (texts.empty()) return std::nullopt;

    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty()) joined += ' ';
        joined += text;
    }
    return joined;
}

}  // namespace ulv::SuiteKeys

std::size_t std::hash<ulv::SuiteKeys::Finding>::operator()(const ulv::SuiteKeys::Finding& finding) const noexcept {
    std::size_t seed = 0;
    ulv::hashMix(seed, finding.severity);
    ulv::hashMix(seed, finding.first);
    ulv::hashMix(seed, finding.second);
    ulv::hashMix(seed, finding.firstWarning);
    ulv::hashMix(seed, finding.secondWarning);
    return seed;
}
