// Fuzzes the crash export's choice of log lines (a log file is anyone's bytes once it is on disk):
// every chosen line is one line without a break, holds no path inside the home folder and no whole
// word of the person's names, and the choice is no longer than the text has lines.
#include "MarrowickCore/Crash/CrashExport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ulv::marrowick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto person = CrashExport::Person::make("/home/zo\u00EB", "zoe", "Zo\u00EB Lund", "zoes-laptop");
    // 2026-12-27 10:35:00 UTC, with stamps around it the likeliest to be kept.
    static const std::vector<ulv::Date> crashes{ulv::Date::fromUnix(1'798'365'300)};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = CrashExport::logLines(text, crashes, person);
    if (lines.size() > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) std::abort();
    for (const auto& line : lines) {
        if (line.find('\n') != std::string::npos) std::abort();
        if (line.find(person.home + "/") != std::string::npos) std::abort();
        if (person.takenOut(line) != line) std::abort();
    }
    return 0;
}
