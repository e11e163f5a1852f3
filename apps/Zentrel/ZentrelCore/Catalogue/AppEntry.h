// One application the launcher offers: its name and where it was found.
#pragma once

#include <string>

namespace ulv::zentrel {

struct AppEntry {
    std::string name;  // as the desktop shows it, without a trailing ".app"
    std::string url;   // the bundle or desktop entry's path as found in the walk, links not resolved
    friend bool operator==(const AppEntry&, const AppEntry&) = default;
};

}  // namespace ulv::zentrel
