// Making a linked command from its word and values, and reading them back.
#include "CommonCore/Protocol/SuiteCommand.h"

#include "CommonCore/Protocol/SuiteValues.h"

namespace ulv {

SuiteCommand::SuiteCommand(ControlProtocol::Command command, const Plist::Dictionary& values)
    : word(ControlProtocol::rawValue(command)), plist(SuiteValues::encode(values)) {}

std::optional<ControlProtocol::Command> SuiteCommand::command() const { return ControlProtocol::fromRaw(word); }

Plist::Dictionary SuiteCommand::values() const { return SuiteValues::decode(plist); }

}  // namespace ulv
