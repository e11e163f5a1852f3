// Refusals of shade requests, in the order they are tested.
#include "ShadingCore/Life/ShadeRequest.h"

namespace ulv::ShadeRequest {

std::optional<std::string_view> refusal(const Facts& facts) {
    if (!facts.active) return "Shading is off";
    if (!facts.onScreen || !facts.layer) return "there is no such window";
    if (facts.shaded) return "it is shaded already";
    if (facts.strip) return "it is a shaded bar";
    if (!*facts.onScreen || *facts.layer != 0) return "it is not an open window on this desktop";
    if (!facts.inScope) return "it is not one of the tests' own";
    return std::nullopt;
}

}  // namespace ulv::ShadeRequest
