// Telling the handlers of a change of the permission, in order, on the main thread.
#include "FeaturesSharedKit/Feature/AccessWatch.h"

#include "Platform/MainLoop/MainThread.h"

namespace ulv {

void AccessWatch::whenChanged(Handler handler) { handlers_.push_back(std::move(handler)); }

void AccessWatch::report(bool granted) {
    if (granted == granted_) return;
    granted_ = granted;
    // By index: a handler may add another, which then hears the next change.
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        MainThread::assertOn();
        auto handler = handlers_[i];
        handler(granted);
    }
}

}  // namespace ulv
