// Small helpers of the property-list value.
#include "Platform/PropertyList/Plist.h"

namespace ulv {

const Plist* Plist::find(std::string_view key) const {
    const auto* d = asDictionary();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

}  // namespace ulv
