// What frames 2 and 3 of a link exchange carry besides the command or answer: the challenges said back.
#pragma once

#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/Protocol/SuiteReply.h"

#include <optional>
#include <span>

namespace ulv::ChallengeFrames {

using Bytes = Plist::Data;

// Frame 2's payload as the receiver reads it: its challenge said back, then the sender's challenge,
// then the command's payload.
struct CommandPart {
    Bytes senderChallenge;
    std::optional<SuiteCommand> command;  // none when its payload does not read as a command
};
// None when the payload does not say back `challenge` (fewer than 32 bytes, or other first 16 bytes).
std::optional<CommandPart> readCommand(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> challenge);

// Frame 3's payload as the sender reads it: its challenge said back, then the answer's payload.
struct AnswerPart {
    // Only the challenge came: the receiver found its answer too large for a frame.
    bool withheld = false;
    std::optional<SuiteReply> reply;  // none when the rest does not read as an answer
};
// None when the payload does not say back `challenge` (an empty payload included).
std::optional<AnswerPart> readAnswer(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> challenge);

}  // namespace ulv::ChallengeFrames
