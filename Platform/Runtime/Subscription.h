// The one handle on anything a caller subscribed to (an observer, a watch, a pending call): while the
// caller keeps it the subscription runs, and it ends once, when the handle is dropped or cancelled.
#pragma once

#include <functional>
#include <utility>

namespace ulv {

class [[nodiscard]] Subscription {
public:
    // Subscribed to nothing.
    Subscription() = default;
    // Ends the subscription by calling `end`, once.
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    ~Subscription() { cancel(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    // Ends what this held before taking over the other's.
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }

    // Ends it now; later calls do nothing. Also from inside the subscription's own handler.
    void cancel() {
        if (auto end = std::exchange(end_, nullptr)) end();
    }
    // True until it ends.
    explicit operator bool() const { return static_cast<bool>(end_); }

private:
    std::function<void()> end_;
};

}  // namespace ulv
