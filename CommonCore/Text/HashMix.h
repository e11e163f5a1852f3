// Folds field hashes into one, so that value records can be kept in hashed sets and maps.
#pragma once

#include <cstddef>
#include <functional>

namespace ulv {

template <typename T>
void hashMix(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace ulv
