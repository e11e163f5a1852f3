// Fuzzes the reading of frames 2 and 3: 16 bytes of challenge, then the payload that came back.
#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/ChallengeFrames.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16) return 0;
    std::span<const std::uint8_t> challenge(data, 16);
    std::span<const std::uint8_t> payload(data + 16, size - 16);

    if (auto command = ulv::ChallengeFrames::readCommand(payload, challenge)) {
        if (command->senderChallenge.size() != 16) std::abort();
        // A command that was read goes out again within the frame it came in.
        if (command->command && !ulv::SuiteFrame::payload(*command->command)) std::abort();
    }
    if (auto answer = ulv::ChallengeFrames::readAnswer(payload, challenge)) {
        if (answer->withheld != (payload.size() == 16)) std::abort();
        if (answer->reply && answer->reply->plist.size() != payload.size() - 16) std::abort();
    }
    return 0;
}
