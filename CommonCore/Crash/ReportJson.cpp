// A JSON read that drops, and refuses, whatever lies deeper than the bound.
#include "CommonCore/Crash/ReportJson.h"

namespace ulv::ReportJson {

std::optional<nlohmann::json> parse(std::string_view text) {
    bool tooDeep = false;
    // The parser tells each value's depth; a value too deep is discarded as it starts, so nothing of
    // it is kept while the rest of the text is read through.
    auto bounded = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= mostNesting) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), bounded, /*allow_exceptions=*/false);
    if (tooDeep || value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace ulv::ReportJson
