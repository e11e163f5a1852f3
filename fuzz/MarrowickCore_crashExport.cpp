// Fuzzes the crash export's cleaning of a report (a report on disk is anyone's bytes): whatever
// comes out keeps no whole word of the person's names and no path inside the home folder, and is
// still a header line and a body of JSON objects holding only kept members.
#include "MarrowickCore/Crash/CrashExport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ulv::marrowick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto person =
        CrashExport::Person::make("/home/zo\u00EB", "zoe", "Zo\u00EB \u00C5ngstr\u00F6m-Lund", "Zoe's Laptop");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cleaned = CrashExport::report(text, person);
    if (!cleaned) return 0;

    if (cleaned->find(person.home + "/") != std::string::npos) std::abort();
    // Taking the person out again finds nothing more: no name or home is left as a whole word.
    if (person.takenOut(*cleaned) != *cleaned) std::abort();

    const auto lineBreak = cleaned->find('\n');
    if (lineBreak == std::string::npos) std::abort();
    const auto header = nlohmann::json::parse(cleaned->substr(0, lineBreak), nullptr, false);
    const auto body = nlohmann::json::parse(cleaned->substr(lineBreak + 1), nullptr, false);
    if (!header.is_object() || !body.is_object()) std::abort();
    for (const auto& [key, value] : header.items())
        if (!CrashExport::headerKeysKept().contains(key)) std::abort();
    for (const auto& [key, value] : body.items())
        if (!CrashExport::reportKeysKept().contains(key)) std::abort();
    return 0;
}
