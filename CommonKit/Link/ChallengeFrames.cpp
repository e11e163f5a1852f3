// Reading the challenges said back in frames 2 and 3.
#include "CommonKit/Link/ChallengeFrames.h"

#include "CommonCore/Protocol/SuiteFrame.h"
#include "CommonKit/Link/SuiteSocket.h"

#include <algorithm>

namespace ulv::ChallengeFrames {
namespace {

constexpr std::size_t n = SuiteSocket::challengeLength;

bool saysBack(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> challenge) {
    return challenge.size() == n && payload.size() >= n && std::equal(challenge.begin(), challenge.end(), payload.begin());
}

}  // namespace

std::optional<CommandPart> readCommand(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> challenge) {
    if (payload.size() < 2 * n || !saysBack(payload, challenge)) return std::nullopt;
    CommandPart part;
    part.senderChallenge.assign(payload.begin() + n, payload.begin() + 2 * n);
    part.command = SuiteFrame::command(payload.subspan(2 * n));
    return part;
}

std::optional<AnswerPart> readAnswer(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> challenge) {
    if (!saysBack(payload, challenge)) return std::nullopt;
    AnswerPart part;
    auto rest = payload.subspan(n);
    if (rest.empty()) {
        part.withheld = true;
        return part;
    }
    part.reply = SuiteFrame::reply(rest);
    return part;
}

}  // namespace ulv::ChallengeFrames
