// Whether another suite app's request to roll a window up is refused, and in which words.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ulv::ShadeRequest {

// What is known of the window a request names. With every default, the request is carried out.
struct Facts {
    bool active = true;                     // shading is on and takes requests
    std::optional<bool> onScreen = true;    // none when the window server does not list the window
    std::optional<std::int64_t> layer = 0;  // none when the window is not listed
    bool strip = false;                     // one of this app's own strips
    bool shaded = false;                    // rolled up already
    bool inScope = true;                    // may be shaded at all (test builds: only the tests' own)

    friend bool operator==(const Facts&, const Facts&) = default;
};

// The refusal, first that applies; none when the request is to be carried out.
std::optional<std::string_view> refusal(const Facts& facts);

}  // namespace ulv::ShadeRequest
