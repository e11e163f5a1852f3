// The one way the suite holds a process-wide object: made on first use, in static storage, and never
// torn down, so that signal handlers, threads still ending and other objects' destructors can reach
// it until the process is gone. Nothing is taken from the heap for it, so nothing is leaked.
#pragma once

#include <new>
#include <utility>

namespace ulv {

// Declare it as a function's local static, so that it is made the first time the function runs
// (once, however many threads get there together):
//
//     NotificationCenter& center() {
//         static ProcessWide<LocalNotificationCenter> one;
//         return *one;
//     }
template <class T>
class ProcessWide {
public:
    template <class... Arguments>
    explicit ProcessWide(Arguments&&... arguments) {
        ::new (static_cast<void*>(bytes_)) T(std::forward<Arguments>(arguments)...);
    }
    // Leaves the object alone: the process ends around it.
    ~ProcessWide() = default;
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;

    T& operator*() { return *get(); }
    T* operator->() { return get(); }
    T* get() { return std::launder(reinterpret_cast<T*>(bytes_)); }

private:
    alignas(T) unsigned char bytes_[sizeof(T)];
};

}  // namespace ulv
