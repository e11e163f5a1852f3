// Running copies and staging.
#include "MarrowickCore/Setup/QuitPlan.h"

namespace ulv::marrowick::SuiteSetup {

std::optional<Running::Copy> Running::copy() const {
    const auto read = Suite::reading(bundleID);
    if (!read) return std::nullopt;
    switch (read->flavor) {
        case Suite::Flavor::release: return Copy{read->app, Kind::release};
        case Suite::Flavor::development: return Copy{read->app, Kind::development};
        case Suite::Flavor::test: return std::nullopt;
    }
    return std::nullopt;
}

std::string_view text(Kind kind) {
    return kind == Kind::development ? "a development build" : "an older installed copy";
}

QuitPlan staged(const std::vector<Quit>& quits) {
    std::vector<Quit> hubs, board, rest;
    for (const auto& quit : quits) {
        if (quit.app == Suite::App::hub)
            hubs.push_back(quit);
        else if (quit.app == Suite::App::gorrish)
            board.push_back(quit);
        else
            rest.push_back(quit);
    }
    QuitPlan plan;
    for (auto* stage : {&hubs, &board, &rest})
        if (!stage->empty()) plan.push_back(std::move(*stage));
    return plan;
}

}  // namespace ulv::marrowick::SuiteSetup
