// Fuzzes the readers of bundle identifiers and command words that other processes hand us.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever is accepted must build back to the very text it was read from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto read = ulv::Suite::reading(text)) {
        if (ulv::Suite::identifier(read->app, read->flavor) != text) std::abort();
    }
    if (auto command = ulv::ControlProtocol::fromRaw(text)) {
        if (ulv::ControlProtocol::rawValue(*command) != text) std::abort();
    }
    (void)ulv::Suite::name(text);
    return 0;
}
