// A stack of its own for the signal handlers of one thread, so that a fatal-signal handler still has
// room to run when the thread's own stack is what overflowed.
#pragma once

#include <csignal>
#include <cstddef>

namespace ulv {

class SignalStack {
public:
    // Gives the calling thread this stack for its signal handlers (those installed with SA_ONSTACK),
    // in place of any it had. Without memory for it the thread keeps what it had.
    SignalStack();
    // Gives the thread back the stack it had before and frees this one. On the thread that made it.
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    bool isInstalled() const { return mapping_ != nullptr; }
    // The room handlers have on it, in bytes.
    static std::size_t size();

private:
    void* mapping_ = nullptr;  // a guard page, then the stack
    std::size_t mapped_ = 0;
    stack_t previous_{};
};

}  // namespace ulv
