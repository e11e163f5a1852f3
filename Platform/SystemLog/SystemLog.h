// The system log: the journal, with the program's bundle identifier as identifier and the part
// that writes as a field. Silent when no journal runs.
#pragma once

#include <string_view>

namespace ulv::SystemLog {

// Sends one entry. `subsystem` becomes SYSLOG_IDENTIFIER, `category` the field ULV_PART.
void send(std::string_view subsystem, std::string_view category, std::string_view message);

}  // namespace ulv::SystemLog
