// The tour's saved progress: the two keys made from its name.
#include "CommonKit/Desktop/Tour.h"

namespace ulv {

std::shared_ptr<Tour> Tour::mine;

Tour::SavedKeys Tour::savedKeys(std::string_view name) {
    return SavedKeys{std::string(name) + "Done", std::string(name) + "Step"};
}

Tour::Tour(std::string name, SettingsStore& store) : name_(std::move(name)), store_(store) {}

void Tour::reset() {
    auto keys = savedKeys(name_);
    store_.removeObject(keys.done);
    store_.removeObject(keys.step);
    if (onStateChanged) onStateChanged();
}

bool Tour::isDone() const { return store_.boolean(savedKeys(name_).done, false); }

}  // namespace ulv
