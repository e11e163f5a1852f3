// Journal entries through sd_journal_send.
#include "Platform/SystemLog/SystemLog.h"

#include <string>
#include <syslog.h>
#include <systemd/sd-journal.h>

namespace ulv::SystemLog {

void send(std::string_view subsystem, std::string_view category, std::string_view message) {
    // The journal takes NUL-terminated fields; a message never carries NUL on purpose, so cut there.
    std::string text(message.substr(0, message.find('\0')));
    std::string id(subsystem);
    std::string part(category);
    sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%i", LOG_NOTICE, "SYSLOG_IDENTIFIER=%s", id.c_str(),
                    "ULV_PART=%s", part.c_str(), nullptr);
}

}  // namespace ulv::SystemLog
