// The one way a callback that may outlive its object refers back to it: the object keeps a
// `WeakSelf` made from `this` and hands its callbacks `weak()`; once the object is gone, locking
// gives null and the callback does nothing. For objects of one thread (the main thread's), which
// cannot go away while one of their callbacks runs on that same thread.
#pragma once

#include <memory>

namespace ulv {

template <class T>
class WeakSelf {
public:
    class Weak {
    public:
        Weak() = default;
        // The object, or null once it is gone.
        T* lock() const {
            auto held = self_.lock();
            return held ? *held : nullptr;
        }

    private:
        friend class WeakSelf;
        explicit Weak(std::weak_ptr<T*> self) : self_(std::move(self)) {}
        std::weak_ptr<T*> self_;
    };

    explicit WeakSelf(T* self) : self_(std::make_shared<T*>(self)) {}
    WeakSelf(const WeakSelf&) = delete;
    WeakSelf& operator=(const WeakSelf&) = delete;

    Weak weak() const { return Weak(self_); }
    // Every reference handed out reads null from now on, before the object itself goes.
    void drop() { self_.reset(); }

private:
    std::shared_ptr<T*> self_;
};

}  // namespace ulv
