// Finding a window in a window list the tests read (header-only, like GeometryPrinting.h: it asks
// nothing of CommonCore but the record's fields).
#pragma once

#include "CommonCore/Geometry/ListedWindow.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulv::test {

inline std::optional<ListedWindow> listed(const std::vector<ListedWindow>& list, std::uint32_t number) {
    for (const ListedWindow& w : list)
        if (w.number == number) return w;
    return std::nullopt;
}

// The place of a window in a front-to-back list; -1 when absent.
inline int placeOf(const std::vector<ListedWindow>& list, std::uint32_t number) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].number == number) return static_cast<int>(i);
    return -1;
}

}  // namespace ulv::test
