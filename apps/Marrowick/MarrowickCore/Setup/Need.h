// A permission a suite app needs or may use; the catalogue lists its apps' permissions by kind.
#pragma once

#include "CommonCore/Suite/Suite.h"

#include <compare>
#include <string>
#include <string_view>

namespace ulv::marrowick::SuiteSetup {

struct Need {
    enum class Kind {
        windows,   // Accessibility, to control other apps' windows
        pictures,  // Screen Recording, to see window contents
    };

    Suite::App app;
    Kind kind = Kind::windows;

    // The name of the permission: the system's own name of its Accessibility pane, or "screen recording".
    std::string permission() const;
    // What the permission does for this app.
    std::string line() const;
    // What an app publishes under "statusPermissions" when it lacks Accessibility, for every need.
    static constexpr std::string_view said = "accessibility";

    friend auto operator<=>(const Need&, const Need&) = default;
};

}  // namespace ulv::marrowick::SuiteSetup
