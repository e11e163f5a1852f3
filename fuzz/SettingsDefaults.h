// The user defaults a settings fuzzer reads: a dictionary is the defaults themselves; any other
// value stands under every one of the given keys.
#pragma once

#include "CommonCore/State/MemoryStore.h"
#include "Platform/PropertyList/Plist.h"

#include <string>
#include <string_view>

namespace ulv::fuzz {

template <class Keys>
MemoryStore::Values defaultsFrom(const Plist& value, const Keys& keys) {
    if (const auto* dictionary = value.asDictionary()) return MemoryStore::Values(dictionary->begin(), dictionary->end());
    MemoryStore::Values values;
    for (std::string_view key : keys) values.emplace(std::string(key), value);
    return values;
}

}  // namespace ulv::fuzz
