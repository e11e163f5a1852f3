// Packing a folder into a ZIP archive with the folder itself as the archive's top folder.
#pragma once

#include <optional>
#include <string>

namespace ulv::marrowick::ZipWriter {

// Writes a new archive at `zip` holding `folder` and everything below it, under the folder's own name.
// Links are stored as nothing: only folders and plain files go in. None when it worked, else the
// problem; nothing is left at `zip` then.
std::optional<std::string> pack(const std::string& folder, const std::string& zip);

}  // namespace ulv::marrowick::ZipWriter
