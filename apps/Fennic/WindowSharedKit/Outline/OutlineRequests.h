// Which of several parts' outline requests shows: the highest reason, the earliest owner among equals.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

// A change outranks a mark.
enum class OutlineReason { marking = 0, changing = 1 };

template <typename Look>
struct OutlineRequests {
    struct Request {
        std::string owner;
        OutlineReason reason;
        Look look;
    };
    // In the order the owners first asked; one each.
    std::vector<Request> requests;

    // An owner that asks again keeps its place.
    void ask(const std::string& owner, OutlineReason reason, Look look) {
        for (Request& r : requests) {
            if (r.owner == owner) {
                r.reason = reason;
                r.look = std::move(look);
                return;
            }
        }
        requests.push_back(Request{owner, reason, std::move(look)});
    }

    void withdraw(const std::string& owner) {
        std::erase_if(requests, [&](const Request& r) { return r.owner == owner; });
    }

    bool isEmpty() const { return requests.empty(); }

    std::optional<Look> shown() const {
        const Request* best = nullptr;
        for (const Request& r : requests)
            if (!best || static_cast<int>(r.reason) > static_cast<int>(best->reason)) best = &r;
        if (!best) return std::nullopt;
        return best->look;
    }
};

}  // namespace ulv
