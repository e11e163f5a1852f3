// Fuzzes the reading of a user-dirs.dirs file for the download folder.
#include "Platform/Places/Places.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto folder = ulv::Places::downloadsFolderIn(text, "/home/someone");
    if (folder && (folder->empty() || folder->front() != '/')) __builtin_trap();
    return 0;
}
