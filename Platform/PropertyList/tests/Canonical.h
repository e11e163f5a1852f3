// A canonical text of a value, the same one data/plistlib_check.py prints, so two implementations can be compared.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

namespace ulv::test {

inline std::string hex(const void* bytes, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        auto b = static_cast<const unsigned char*>(bytes)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::string canonical(const Plist& v) {
    switch (v.kind()) {
        case Plist::Kind::dictionary: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, item] : *v.asDictionary()) {
                if (!first) out += ',';
                first = false;
                out += hex(key.data(), key.size()) + ":" + canonical(item);
            }
            return out + "}";
        }
        case Plist::Kind::array: {
            std::string out = "[";
            bool first = true;
            for (const auto& item : *v.asArray()) {
                if (!first) out += ',';
                first = false;
                out += canonical(item);
            }
            return out + "]";
        }
        case Plist::Kind::text: return "s" + hex(v.asText()->data(), v.asText()->size());
        case Plist::Kind::integer: {
            const auto& i = *v.asInteger();
            return "i" + (i.isUnsignedHigh() ? std::to_string(i.rawBits()) : std::to_string(*i.asSigned()));
        }
        case Plist::Kind::real: {
            std::uint64_t bits = std::bit_cast<std::uint64_t>(*v.asReal());
            unsigned char be[8];
            for (int k = 0; k < 8; ++k) be[k] = static_cast<unsigned char>(bits >> (56 - 8 * k));
            return "r" + hex(be, 8);
        }
        case Plist::Kind::boolean: return *v.asBoolean() ? "T" : "F";
        case Plist::Kind::data: return "d" + hex(v.asData()->data(), v.asData()->size());
        case Plist::Kind::date: return "D" + std::to_string(std::llround(v.asDate()->secondsSinceReference));
    }
    return "?";
}

}  // namespace ulv::test
