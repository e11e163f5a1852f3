// Fuzzes an app's answer to a shortcut change: any bytes, as the answer's property list, handed to
// the change waiting for it; the change must end at most once whatever the bytes say.
#include "MarrowickKit/Keys/KeysRequests.h"
#include "MarrowickKit/Seams/MemorySeams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ulv;
    using namespace ulv::marrowick;
    MemoryClock clock;
    SentKeysRequests requests(clock);
    const auto app = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
    CommandSender::Reply reply;
    int ended = 0;
    requests.request(SuiteKeys::Keys(1, 5, "G"), {app.bundleID, "shade"}, app,
                     [&](const Plist::Dictionary&, CommandSender::Reply r) { reply = std::move(r); },
                     [&](std::optional<std::string>) { ++ended; });
    reply(SuiteReply(Plist::Data(data, data + size)));
    clock.advance(SentKeysRequests::answerTimeout);
    if (ended != 1)
        std::abort();
    return 0;
}
