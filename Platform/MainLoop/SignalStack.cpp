// Alternate signal stacks from anonymous memory, with a guard page below each so that a handler
// that outgrows its stack faults at once instead of writing over whatever lies beneath.
#include "Platform/MainLoop/SignalStack.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace ulv {

std::size_t SignalStack::size() {
    // Room for the crash handler's fixed text buffers with the sanitizers' padding around them.
    return std::max<std::size_t>(65536, static_cast<std::size_t>(SIGSTKSZ) * 4);
}

SignalStack::SignalStack() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t room = (size() + page - 1) / page * page;
    void* mapping = ::mmap(nullptr, page + room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return;
    ::mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = room;
    if (::sigaltstack(&stack, &previous_) != 0) {
        ::munmap(mapping, page + room);
        return;
    }
    mapping_ = mapping;
    mapped_ = page + room;
}

SignalStack::~SignalStack() {
    if (!mapping_) return;
    // What the thread had before comes back (a sanitizer's own stack, which it frees itself when
    // the thread ends), or none.
    stack_t restore = previous_;
    if (restore.ss_flags & SS_DISABLE) {
        restore = stack_t{};
        restore.ss_flags = SS_DISABLE;
    } else {
        restore.ss_flags = 0;
    }
    if (::sigaltstack(&restore, nullptr) != 0) return;  // still in use: leaving it is safer than freeing it
    ::munmap(mapping_, mapped_);
}

}  // namespace ulv
