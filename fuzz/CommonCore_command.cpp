// Fuzzes the reading of a command payload from the suite link, and of the values it carries.
#include "CommonCore/Protocol/SuiteFrame.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto command = ulv::SuiteFrame::command(std::span<const std::uint8_t>(data, size));
    if (!command) return 0;
    (void)command->command();
    (void)command->values();
    // A command that reads must read back unchanged from the payload we write for it.
    auto payload = ulv::SuiteFrame::payload(*command);
    if (!payload) std::abort();
    auto back = ulv::SuiteFrame::command(*payload);
    if (!back || !(*back == *command)) std::abort();
    return 0;
}
