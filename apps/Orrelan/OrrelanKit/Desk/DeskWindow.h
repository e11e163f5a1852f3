// One window as the window list describes it, read from the list's records.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv::orrelan {

struct DeskWindow {
    std::uint32_t number = 0;
    std::int32_t pid = 0;
    std::string app;    // empty when the record names none
    std::string title;  // empty when the record names none
    std::int64_t layer = 0;
    double alpha = 1;
    Rect bounds;  // top-left coordinates
    bool onScreen = false;

    // A record without number, owner, layer or readable bounds gives none; a missing or mistyped
    // name, title, alpha or on-screen flag takes its default.
    static std::optional<DeskWindow> fromDescription(const Plist& description);
    // The records that read as windows, in order; an absent list or one of another shape is empty.
    static std::vector<DeskWindow> list(const std::optional<Plist::Array>& from);

    friend bool operator==(const DeskWindow&, const DeskWindow&) = default;
};

}  // namespace ulv::orrelan
