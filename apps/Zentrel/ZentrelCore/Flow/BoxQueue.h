// One box at a time per app: boxes drawn for an app whose earlier box is still under way wait behind
// it, begin one by one while the boxes before them get their windows, and are dropped together when
// one does not.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ulv::zentrel {

template <typename Request>
class BoxQueue {
public:
    // What follows the end of a box under way.
    struct Next {
        enum class Kind {
            begin,    // start `requests.front()` now
            drop,     // `requests` are given up, in the order they were held
            nothing,
        };
        Kind which = Kind::nothing;
        std::vector<Request> requests;
        friend bool operator==(const Next&, const Next&) = default;
    };

    BoxQueue() = default;

    // True when no box for the app is under way: it is now, and the caller starts the request. Otherwise
    // the request waits behind the others, and the answer is false.
    bool ask(const std::string& bundleID, Request request) {
        if (underWay_.insert(bundleID).second) return true;
        held_[bundleID].push_back(std::move(request));
        return false;
    }

    // Ends the box under way for the app, `placed` when it got its window.
    Next done(const std::string& bundleID, bool placed) {
        auto waiting = held_.find(bundleID);
        if (waiting == held_.end() || waiting->second.empty()) {
            if (waiting != held_.end()) held_.erase(waiting);
            underWay_.erase(bundleID);
            return Next{};
        }
        if (placed) {
            Next next{Next::Kind::begin, {std::move(waiting->second.front())}};
            waiting->second.erase(waiting->second.begin());
            if (waiting->second.empty()) held_.erase(waiting);
            return next;
        }
        Next next{Next::Kind::drop, std::move(waiting->second)};
        held_.erase(waiting);
        underWay_.erase(bundleID);
        return next;
    }

    const std::set<std::string>& underWay() const { return underWay_; }
    const std::map<std::string, std::vector<Request>>& held() const { return held_; }

private:
    std::set<std::string> underWay_;
    std::map<std::string, std::vector<Request>> held_;
};

}  // namespace ulv::zentrel
