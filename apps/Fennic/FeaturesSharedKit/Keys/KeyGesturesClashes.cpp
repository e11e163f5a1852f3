// The registry's clash answers: its gestures as they are now, handed to the clash rules.
#include "FeaturesSharedKit/Keys/KeyGestures.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "FeaturesSharedKit/Keys/KeyNames.h"

namespace ulv {

std::optional<std::string> KeyGestures::problem(Flags keys, const KeyGesture& forGesture) const {
    return GestureClashes::problem(ModifierFlags::suiteKeys(keys & KeyNames::modifiers), forGesture, rows(),
                                   togetherPairs());
}

std::vector<KeyGestures::ClashFinding> KeyGestures::clashFindings() const {
    return GestureClashes::findings(rows(), togetherPairs());
}

std::vector<KeyClash> KeyGestures::clashes() const {
    std::vector<KeyClash> clashes;
    for (const ClashFinding& finding : clashFindings()) clashes.push_back({finding.keys, finding.first, finding.second});
    return clashes;
}

std::optional<KeyGestures::Together> KeyGestures::together(const KeyGesture& with) const {
    return GestureClashes::together(with, rows(), togetherPairs());
}

std::optional<KeyGestures::Flags> KeyGestures::keysTogether(const KeyGesture& with) const {
    auto answer = together(with);
    if (!answer || answer->is != Together::Case::keys) return std::nullopt;
    return ModifierFlags::fromSuiteKeys(answer->keys);
}

}  // namespace ulv
