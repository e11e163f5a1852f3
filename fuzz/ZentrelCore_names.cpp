// Fuzzes the rules that read other programs' texts: app names and typed text into the matcher, and
// menu and submenu titles into the new-window rule. The first line is the typed text; every later line
// is a name, and also a menu item ("<menu>\t<title>", a leading "-" for a disabled one).
#include "ZentrelCore/Catalogue/Matcher.h"
#include "ZentrelCore/Menus/NewWindowRule.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace ulv::zentrel;

namespace {

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    while (true) {
        const auto newline = text.find('\n');
        out.emplace_back(text.substr(0, newline));
        if (newline == std::string_view::npos) return out;
        text.remove_prefix(newline + 1);
    }
}

// Every score lies in one tier's range.
bool inATier(int score) {
    return score == 1000 || (score >= 901 && score <= 959) || (score >= 801 && score <= 900) ||
           (score >= 601 && score <= 690) || (score >= 501 && score <= 600) || (score >= 301 && score <= 400) ||
           (score >= 51 && score <= 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto all = lines(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& typed = all.front();
    const std::vector<std::string> names(all.begin() + 1, all.end());

    const Matcher::Query query(typed);
    const auto folded = Matcher::names(names);
    std::vector<int> scores(names.size(), -1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto score = Matcher::score(query, folded[i]);
        if (score != Matcher::score(typed, names[i])) std::abort();
        if (score && !inATier(*score)) std::abort();
        if (score) scores[i] = *score;
        // A name typed as it is written is the whole name.
        const Matcher::Query asWritten(names[i]);
        if (!asWritten.empty() && Matcher::score(asWritten, folded[i]) != 1000) std::abort();
    }
    const std::size_t limit = 6;
    const auto best = Matcher::best(typed, folded, limit);
    const auto matching = static_cast<std::size_t>(std::count_if(scores.begin(), scores.end(), [](int s) { return s >= 0; }));
    if (best.size() != std::min(limit, matching)) std::abort();
    if (std::set<std::size_t>(best.begin(), best.end()).size() != best.size()) std::abort();
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (best[i] >= names.size() || scores[best[i]] < 0) std::abort();
        if (i > 0 && scores[best[i]] > scores[best[i - 1]]) std::abort();
    }

    std::vector<MenuCommand> menus;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string_view line = names[i];
        const bool disabled = line.starts_with("-");
        if (disabled) line.remove_prefix(1);
        const auto tab = line.find('\t');
        MenuCommand command{std::string(line.substr(0, tab)), static_cast<int>(i % 4),
                            tab == std::string_view::npos ? std::string(line) : std::string(line.substr(tab + 1)), !disabled,
                            std::string(line.substr(0, std::min<std::size_t>(1, line.size()))), static_cast<int>(i % 3)};
        menus.push_back(std::move(command));
    }
    const auto candidates = NewWindowRule::candidates(menus);
    if (candidates.size() > 4) std::abort();
    if (std::set<std::size_t>(candidates.begin(), candidates.end()).size() != candidates.size()) std::abort();
    for (auto at : candidates)
        if (at >= menus.size() || !menus[at].enabled) std::abort();
    if (NewWindowRule::unavailable(menus) && !candidates.empty()) std::abort();
    const auto press = NewWindowRule::press(typed, names);
    if (press.which == NewWindowRule::Press::Kind::kind && press.index >= names.size()) std::abort();
    if ((press.which == NewWindowRule::Press::Kind::itself) != names.empty()) std::abort();
    return 0;
}
