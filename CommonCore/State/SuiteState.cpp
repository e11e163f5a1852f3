// Names of the shared suite domain and its keys.
#include "CommonCore/State/SuiteState.h"

namespace ulv::SuiteState {

std::string domain(Suite::Flavor of) {
    std::string name = std::string(Suite::prefix) + "." + std::string(Suite::key(Suite::App::hub)) + ".suite";
    switch (of) {
        case Suite::Flavor::release: break;
        case Suite::Flavor::development: name += ".dev"; break;
        case Suite::Flavor::test: name += ".dev.test"; break;
    }
    return name;
}

std::string domainHolding(std::string_view bundleID) {
    auto read = Suite::reading(bundleID);
    return domain(read ? read->flavor : Suite::Flavor::development);
}

std::string_view rawValue(Request request) {
    switch (request) {
        case Request::tourReset: return "tour-reset";
    }
    return {};
}

std::optional<Request> requestFromRaw(std::string_view word) {
    for (auto request : allRequests)
        if (rawValue(request) == word) return request;
    return std::nullopt;
}

std::string statusKey(std::string_view bundleID) { return "status." + std::string(bundleID); }
std::string requestsKey(std::string_view bundleID) { return "requests." + std::string(bundleID); }

}  // namespace ulv::SuiteState
