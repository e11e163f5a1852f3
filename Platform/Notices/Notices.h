// Distributed notifications between the suite's programs: posted and observed by name and object,
// carried as one signal on the D-Bus session bus with the user info as a binary property list.
#pragma once

#include "Platform/PropertyList/Plist.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ulv::Notices {

inline constexpr const char* path = "/com/quembly/suite";
inline constexpr const char* interface = "com.quembly.suite.Notices";
inline constexpr const char* member = "Notice";

// Whether the session bus can be reached; when not, posting and observing fail softly.
bool available();

// Connects to the session bus at launch, on the main thread, before the main loop runs. Qt holds back
// what the bus delivers until its main loop first turns, and what was held back can then come after
// later notices; this turns the loop once, so notices keep their order from the start. Gives
// `available()`.
bool start();

// Sends the notice to every observer of `name` on the session bus, this program's own included.
// An empty or absent object is sent as no object. False when it could not be sent (no bus).
bool post(const std::string& name, const std::optional<std::string>& object = std::nullopt,
          const std::optional<Plist>& userInfo = std::nullopt);

// The bytes that carry a user info: its binary property list, or empty bytes for none.
std::vector<std::uint8_t> userInfoBytes(const std::optional<Plist>& userInfo);

// What reading one notice's user info may take. It is read on the main thread and any program on the
// session bus may send it, while the suite's own user infos are dictionaries of a few short entries.
inline constexpr PropertyList::Limits userInfoLimits{16u << 10, 256u << 10};

// The user info carried by `bytes`: none for empty bytes, and for bytes that do not read as a
// property list dictionary within `userInfoLimits` (sent by a careless or hostile program; never an error).
std::optional<Plist> userInfoFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace ulv::Notices
