// The record of rolled-up windows as bytes: its file names, writing it and reading it leniently.
#pragma once

#include "ShadingCore/Record/ParkedRecord.h"

#include "Platform/PropertyList/Date.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::ParkedFile {

// In the app's own folder under the user's application data.
inline constexpr std::string_view name = "parked.json";
// A record that cannot be read is kept aside under this prefix, a stamp and ".json".
inline constexpr std::string_view unreadablePrefix = "parked-unreadable-";

// A record is a few hundred bytes a window: one larger than this was not written by this program,
// and is set aside unread.
inline constexpr std::size_t mostBytes = 1 << 20;
// Far more windows than any desktop holds, even rolled up all at once and waited for over days; the
// records beyond are set aside rather than looked for, so that a look stays short.
inline constexpr std::size_t mostRecords = 500;

// "parked-unreadable-" + the saved lists' stamp of `now` + ".json".
std::string unreadableName(Date now);
// The `n`-th choice of name for a record set aside at `now`, so that one never replaces another set
// aside within the same second: the plain name first, then "-2", "-3"… before ".json".
std::string unreadableName(Date now, int n);

struct Encoded {
    std::string bytes;                 // empty when the list could not be encoded
    std::optional<std::string> error;  // why not

    friend bool operator==(const Encoded&, const Encoded&) = default;
};

// A compact UTF-8 JSON array, one object per window, in the list's order.
Encoded encode(const std::vector<ParkedRecord>& records);

struct Decoded {
    std::vector<ParkedRecord> records;  // the elements that could be read, in order
    int unreadable = 0;                 // elements that could not
    bool isArray = true;                // false: the bytes are no JSON array, and nothing was read
    int beyond = 0;                     // records read past `mostRecords`, left out of `records`

    // A copy of the bytes goes aside whenever anything in them could not be read or was left out.
    bool keepsAside() const { return !isArray || unreadable > 0 || beyond > 0; }

    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// Each element is read on its own, so one bad element costs only itself; the first `mostRecords`
// that read are kept.
Decoded decode(std::span<const std::uint8_t> bytes);

// What one save of the record did.
enum class SaveOutcome {
    saved,     // written, or removed (or already absent) for an empty list
    heldBack,  // nothing written: the previous run's record is not read yet, and must not be overwritten
    failed,    // the write, or the removal of an empty record, failed; the previous file stays
};

// The answer a save gives its callers: true once the record is in use, a failed write included.
// A caller that must know whether the windows are safe on disk asks the outcome itself.
bool inUse(SaveOutcome outcome);

}  // namespace ulv::ParkedFile
