// A flag any thread may read and set: whether a menu of the app is up while clicks arrive.
#pragma once

#include <mutex>

namespace ulv {

class MenuClicks {
public:
    bool isUp() const {
        std::lock_guard<std::mutex> guard(lock_);
        return up_;
    }
    void setUp(bool up) {
        std::lock_guard<std::mutex> guard(lock_);
        up_ = up;
    }

private:
    mutable std::mutex lock_;
    bool up_ = false;
};

}  // namespace ulv
