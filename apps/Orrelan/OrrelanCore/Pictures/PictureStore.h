// The wheel's pictures of its windows while it is open, with their costs under the cap and the
// windows whose pictures are being taken. Generic over the picture, so it holds no platform image.
#pragma once

#include "OrrelanCore/Pictures/PictureCap.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace ulv {

template <class Picture>
class PictureStore {
public:
    explicit PictureStore(PictureCap cap = PictureCap()) : cap_(cap) {}

    std::size_t count() const { return pictures_.size(); }

    // The window's picture; nullptr when there is none.
    const Picture* picture(std::uint32_t of) const {
        auto p = pictures_.find(of);
        return p == pictures_.end() ? nullptr : &p->second;
    }

    // The windows of `among`, in its order, whose pictures to take now: with `again`, that one
    // window even when it has a picture or one is being taken; else those with neither.
    std::vector<std::uint32_t> wanted(std::span<const std::uint32_t> among, std::optional<std::uint32_t> again) const {
        std::vector<std::uint32_t> out;
        for (std::uint32_t w : among)
            if (again ? w == *again : !pictures_.contains(w) && !taking_.contains(w)) out.push_back(w);
        return out;
    }

    void began(std::span<const std::uint32_t> windows) { taking_.insert(windows.begin(), windows.end()); }
    void ended(std::uint32_t window) { taking_.erase(window); }

    bool isWorthTaking(std::uint32_t window, std::int64_t cost, std::span<const std::uint32_t> nearestFirst) const {
        return PictureCap::isWorthTaking(window, cost, costs_, nearestFirst, cap_);
    }

    // Keeps the picture in place of any older one of the window, dropping the farthest pictures it
    // needs room from; gives the windows whose pictures were dropped.
    std::vector<std::uint32_t> keep(Picture picture, std::uint32_t of, std::int64_t cost,
                                    std::span<const std::uint32_t> nearestFirst) {
        std::vector<std::uint32_t> dropped = PictureCap::dropping(costs_, {of, cost}, nearestFirst, cap_);
        for (std::uint32_t w : dropped) forget(w);
        pictures_.insert_or_assign(of, std::move(picture));
        costs_[of] = cost;
        return dropped;
    }

    void forget(std::uint32_t window) {
        pictures_.erase(window);
        costs_.erase(window);
    }

    // The pictures being taken stay marked, so they are not asked for twice.
    void forgetAll() {
        pictures_.clear();
        costs_.clear();
    }

private:
    std::map<std::uint32_t, Picture> pictures_;
    std::map<std::uint32_t, std::int64_t> costs_;
    std::set<std::uint32_t> taking_;
    PictureCap cap_;
};

}  // namespace ulv
