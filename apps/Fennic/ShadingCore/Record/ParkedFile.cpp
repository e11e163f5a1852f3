// Writing and reading the record of rolled-up windows, through the suite's saved-list reader.
#include "ShadingCore/Record/ParkedFile.h"

#include "CommonCore/State/SavedList.h"

#include <exception>

namespace ulv::ParkedFile {

std::string unreadableName(Date now) {
    return std::string(unreadablePrefix) + SavedList::stamp(now) + ".json";
}

std::string unreadableName(Date now, int n) {
    if (n <= 1) return unreadableName(now);
    return std::string(unreadablePrefix) + SavedList::stamp(now) + "-" + std::to_string(n) + ".json";
}

Encoded encode(const std::vector<ParkedRecord>& records) {
    try {
        auto json = nlohmann::ordered_json::array();
        for (const ParkedRecord& record : records) json.push_back(toJson(record));
        // Texts that are not valid UTF-8 are mended rather than failing the whole record.
        return {json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), std::nullopt};
    } catch (const std::exception& error) {
        return {std::string(), std::string(error.what())};
    }
}

Decoded decode(std::span<const std::uint8_t> bytes) {
    auto read = SavedList::read<ParkedRecord>(bytes);
    if (!read) return {{}, 0, false};
    Decoded decoded{std::move(read->items), read->unreadable, true};
    if (decoded.records.size() > mostRecords) {
        decoded.beyond = static_cast<int>(decoded.records.size() - mostRecords);
        decoded.records.resize(mostRecords);
    }
    return decoded;
}

bool inUse(SaveOutcome outcome) { return outcome != SaveOutcome::heldBack; }

}  // namespace ulv::ParkedFile
