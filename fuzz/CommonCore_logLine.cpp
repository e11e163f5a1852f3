// Fuzzes reading log lines back: the stamp reader, the shareable rewrite of marked spans and
// the character counting they rely on.
#include "CommonCore/Text/Graphemes.h"
#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Log/LogStamp.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool utc = [] {
        setenv("TZ", "UTC", 1);
        tzset();
        return true;
    }();
    (void)utc;
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    if (std::optional<ulv::Date> date = ulv::LogStamp::parse(line)) {
        // A stamp that reads writes back as one naming the same second (an offset can carry the
        // last day of year 9999 into a five-digit year, which no stamp holds).
        const std::string again = ulv::LogStamp::text(*date);
        if (again.size() == ulv::LogStamp::length) {
            std::optional<ulv::Date> back = ulv::LogStamp::parse(again);
            if (!back || *back != *date) std::abort();
        } else if (!again.starts_with("10000-")) {
            std::abort();
        }
    }

    const std::string shared = ulv::LogMessage::shareable(line);
    if (shared.find(ulv::LogMessage::privateStart) != std::string::npos ||
        shared.find(ulv::LogMessage::privateEnd) != std::string::npos)
        std::abort();

    const std::size_t characters = ulv::Graphemes::count(line);
    if (characters > size) std::abort();
    const std::optional<std::size_t> all = ulv::Graphemes::prefixBytes(line, characters);
    if (!all || *all != size || ulv::Graphemes::prefixBytes(line, characters + 1)) std::abort();
    return 0;
}
