// The clash rules walk the gestures in registration order, so that the first of two wins every text.
#include "FeaturesSharedKit/Keys/GestureClashes.h"

#include "CommonCore/Keys/SuiteKeys.h"

#include <algorithm>

namespace ulv::GestureClashes {

namespace {

bool sameGesture(const KeyGesture& a, const KeyGesture& b) { return a.feature == b.feature && a.name == b.name; }

// The label of the first registration of a gesture.
std::string labelOf(const KeyGesture& gesture, const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (row.gesture == gesture) return row.label ? row.label() : std::string();
    return {};
}

std::string shown(std::uint64_t keys) { return SuiteKeys::shown(static_cast<std::int64_t>(keys)); }

}  // namespace

std::vector<Entry> heldEntries(const std::vector<Row>& rows) {
    std::vector<Entry> entries;
    for (const Row& row : rows)
        if (row.gesture.how == KeyGesture::How::held)
            entries.push_back({row.gesture, static_cast<std::uint64_t>(row.keys & SuiteKeys::modifiers), row.active});
    return entries;
}

std::optional<std::string> problem(int keys, const KeyGesture& gesture, const std::vector<Row>& rows,
                                   const std::vector<Pair>& pairs) {
    const int k = keys & SuiteKeys::modifiers;
    // No keys ask nothing, so they clash with nothing either.
    if (k == 0) return std::nullopt;
    for (const Row& row : rows) {
        if (row.gesture == gesture || row.gesture.how != gesture.how) continue;
        if (row.active && (row.keys & SuiteKeys::modifiers) == k)
            return "These keys are already used by " + row.label() + ".";
    }
    if (gesture.how != KeyGesture::How::held) return std::nullopt;

    // The held gestures in use, with the gesture itself as if it had the new keys.
    struct Candidate {
        const Row* row;
        bool own;
        std::uint64_t keys;
    };
    std::vector<Candidate> candidates;
    std::vector<Entry> entries;
    for (const Row& row : rows) {
        if (row.gesture.how != KeyGesture::How::held) continue;
        const bool own = sameGesture(row.gesture, gesture);
        if (!own && !row.active) continue;
        const auto candidateKeys = static_cast<std::uint64_t>(own ? k : row.keys & SuiteKeys::modifiers);
        candidates.push_back({&row, own, candidateKeys});
        entries.push_back({row.gesture, candidateKeys, true});
    }
    for (const Pair& pair : pairs) {
        auto together = KeyGestureRules::keysTogether(pair, entries);
        if (!together) continue;
        auto c = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
            return c.row->gesture != pair.first && c.row->gesture != pair.second && c.keys == *together;
        });
        if (c == candidates.end()) continue;
        // A pair without the gesture, clashing with another gesture, clashes whatever keys this one
        // gets: that is no reason to refuse them (the clash findings tell of it).
        const bool inPair = sameGesture(pair.first, gesture) || sameGesture(pair.second, gesture);
        if (!c->own && !inPair) continue;
        if (c->own)
            return "These keys already trigger " + labelOf(pair.first, rows) + " and " + labelOf(pair.second, rows) +
                   " together.";
        const KeyGesture& partner = sameGesture(pair.first, gesture) ? pair.second : pair.first;
        return "These keys and " + labelOf(partner, rows) + " together form " + shown(*together) + ", which " +
               c->row->label() + " already uses.";
    }
    return std::nullopt;
}

std::vector<Finding> findings(const std::vector<Row>& rows, const std::vector<Pair>& pairs) {
    std::vector<const Row*> looked;
    for (const Row& row : rows)
        if (row.gesture.how == KeyGesture::How::held && row.active) looked.push_back(&row);

    std::vector<Finding> found;
    for (std::size_t i = 0; i < looked.size(); ++i) {
        const int keys = looked[i]->keys & SuiteKeys::modifiers;
        if (keys == 0) continue;
        for (std::size_t j = i + 1; j < looked.size(); ++j)
            if ((looked[j]->keys & SuiteKeys::modifiers) == keys)
                found.push_back({shown(static_cast<std::uint64_t>(keys)), looked[i]->label(), looked[j]->label(),
                                 {looked[i]->gesture, looked[j]->gesture}});
    }
    const std::vector<Entry> entries = heldEntries(rows);
    for (const Pair& pair : pairs) {
        auto together = KeyGestureRules::keysTogether(pair, entries);
        if (!together) continue;
        auto third = std::find_if(looked.begin(), looked.end(), [&](const Row* row) {
            return row->gesture != pair.first && row->gesture != pair.second &&
                   static_cast<std::uint64_t>(row->keys & SuiteKeys::modifiers) == *together;
        });
        if (third == looked.end()) continue;
        found.push_back({shown(*together), labelOf(pair.first, rows) + " together with " + labelOf(pair.second, rows),
                         (*third)->label(), {pair.first, pair.second, (*third)->gesture}});
    }
    return found;
}

std::optional<Together> together(const KeyGesture& gesture, const std::vector<Row>& rows,
                                 const std::vector<Pair>& pairs) {
    if (pairs.empty()) return std::nullopt;
    const std::vector<Entry> entries = heldEntries(rows);
    std::optional<Together> answer;
    for (const Pair& pair : pairs) {
        if (pair.first != gesture && pair.second != gesture) continue;
        if (!KeyGestureRules::detail::liveKeys(pair.first, entries) ||
            !KeyGestureRules::detail::liveKeys(pair.second, entries))
            continue;
        auto keys = KeyGestureRules::keysTogether(pair, entries);
        if (keys) {
            auto asked = KeyGestureRules::asked(*keys, entries, pairs);
            if (asked.count(pair.first) && asked.count(pair.second))
                return Together{Together::Case::keys, static_cast<int>(*keys)};
        }
        answer = Together{keys ? Together::Case::takenByAnother : Together::Case::notWithTheseKeys, 0};
    }
    return answer;
}

}  // namespace ulv::GestureClashes
