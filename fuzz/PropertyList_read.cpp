// Fuzzes PropertyList::read: any value it gives must come back equal after writing it in the binary format.
#include "Platform/PropertyList/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool holdsNaN(const ulv::Plist& v) {
    if (const auto* r = v.asReal()) return std::isnan(*r);
    if (const auto* d = v.asDate()) return std::isnan(d->secondsSinceReference);
    if (const auto* a = v.asArray()) {
        for (const auto& item : *a)
            if (holdsNaN(item)) return true;
    }
    if (const auto* d = v.asDictionary()) {
        for (const auto& [key, item] : *d)
            if (holdsNaN(item)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = ulv::PropertyList::read(std::span(data, size));
    if (!value) return 0;
    auto bytes = ulv::PropertyList::writeBinary(*value);
    auto again = ulv::PropertyList::read(bytes);
    if (!again) std::abort();
    if (!holdsNaN(*value) && !(*again == *value)) std::abort();
    (void)ulv::PropertyList::writeXml(*value);
    return 0;
}
