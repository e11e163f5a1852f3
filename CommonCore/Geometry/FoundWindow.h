// What a search of the window list found at a point: another app's window, one of this app's own, or
// nothing.
#pragma once

#include "CommonCore/Geometry/ListedWindow.h"

#include <optional>
#include <utility>

namespace ulv {

struct FoundWindow {
    enum class Kind {
        window,   // another app's window
        own,      // one of this app's windows
        nothing,
    };
    Kind kind = Kind::nothing;
    std::optional<ListedWindow> listed;  // with window and own

    static FoundWindow window(ListedWindow w) { return {Kind::window, std::move(w)}; }
    static FoundWindow own(ListedWindow w) { return {Kind::own, std::move(w)}; }
    static FoundWindow nothing() { return {}; }

    friend bool operator==(const FoundWindow&, const FoundWindow&) = default;
};

}  // namespace ulv
