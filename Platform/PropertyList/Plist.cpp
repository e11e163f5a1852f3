// Small helpers of the property-list value.
#include "Platform/PropertyList/Plist.h"

namespace ulv {

Plist::~Plist() = default;
Plist::Plist(const Plist&) = default;
Plist::Plist(Plist&&) noexcept = default;
Plist& Plist::operator=(const Plist&) = default;
Plist& Plist::operator=(Plist&&) noexcept = default;

const Plist* Plist::find(std::string_view key) const {
    const auto* d = asDictionary();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

}  // namespace ulv
