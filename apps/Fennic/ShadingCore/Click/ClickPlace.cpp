// The click place's stored texts and what each place takes.
#include "ShadingCore/Click/ClickPlace.h"

#include "ShadingCore/Click/TitleBar.h"

namespace ulv {

std::string_view rawValue(ClickPlace place) {
    return place == ClickPlace::titleBar ? "titleBar" : "anywhere";
}

std::optional<ClickPlace> clickPlaceFromRaw(std::string_view raw) {
    for (ClickPlace place : clickPlaces)
        if (rawValue(place) == raw) return place;
    return std::nullopt;
}

bool takes(ClickPlace place, double clickY, double windowTop) {
    return takes(place, clickY, windowTop, TitleBar::height);
}

bool takes(ClickPlace place, double clickY, double windowTop, double band) {
    return place == ClickPlace::anywhere || TitleBar::contains(clickY, windowTop, band);
}

bool leavesControlsAlone(ClickPlace place) { return place == ClickPlace::titleBar; }

}  // namespace ulv
