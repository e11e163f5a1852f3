// The file-system steps the record of rolled-up windows takes, as closures, so that tests can make
// any one of them fail (tests run as root, where permissions never do).
#pragma once

#include "Platform/Files/Files.h"
#include "Platform/PropertyList/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ulv {

// Every step that can fail gives the system's reason, or none when it worked.
struct RecordDisk {
    std::function<bool(const std::string& path)> exists;
    // The whole file when it is a plain one of at most the record's largest size, links not followed.
    std::function<Files::PlainRead(const std::string& path)> read;
    std::function<std::optional<std::string>(const std::string& folder)> makeFolders;
    // Temporary file, flush, rename over `path`, flush of the folder.
    std::function<std::optional<std::string>(const std::string& path, std::string_view bytes)> replace;
    // A new file, durably; fails when the name is taken.
    std::function<std::optional<std::string>(const std::string& path, std::string_view bytes)> writeNew;
    std::function<std::optional<std::string>(const std::string& path)> remove;
    // Fails when the name is taken.
    std::function<std::optional<std::string>(const std::string& from, const std::string& to)> moveWithoutReplacing;
    std::function<Date()> now;
    // The exclusive lock on the record's folder, held for as long as the lock is kept.
    std::function<std::shared_ptr<const Files::ExclusiveLock>(const std::string& folder)> lock;

    // The real file system and clock.
    static RecordDisk live();
};

}  // namespace ulv
