// Fuzzes the reading of the shortcuts an app published in its status record, from the record's bytes.
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = ulv::PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value || !value->asDictionary()) return 0;
    auto entries = ulv::SuiteKeys::said("com.quembly.fennic.dev", *value->asDictionary());
    if (!entries) return 0;
    for (const auto& entry : *entries) {
        // An entry that reads must read back from its own dictionary form unchanged.
        auto back = ulv::SuiteKeys::Entry::fromPlist(entry.plist(), entry.app);
        if (!back || !(*back == entry)) std::abort();
        (void)entry.display();
    }
    return 0;
}
