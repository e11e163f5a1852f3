// Replies of the X server as owned values, awaited against a deadline.
#pragma once

#include "Platform/X11/Deadline.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ulv::X11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// A reply, event or error as xcb hands it out: one block, freed with free().
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The reply to a request sent on `c`; none on an X error, a broken connection or once the deadline
// passes (the late reply is then discarded). Any thread; `c` may be shared with other threads.
void* waitReply(xcb_connection_t* c, unsigned sequence, Deadline deadline);

template <class T, class Cookie>
Reply<T> reply(xcb_connection_t* c, Cookie cookie, Deadline deadline) {
    return Reply<T>(static_cast<T*>(waitReply(c, cookie.sequence, deadline)));
}

}  // namespace ulv::X11
