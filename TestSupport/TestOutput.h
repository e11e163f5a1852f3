// Where the build keeps what tests leave for a person to look at (pictures of the screen): one folder
// per module under the build's "test-output". Header-only, so that the build folder is the one of the
// test that asks.
#pragma once

#include <filesystem>
#include <string_view>

namespace ulv::test {

#ifdef ULV_BINARY_DIR
inline std::filesystem::path testOutput(std::string_view module) {
    std::filesystem::path folder = std::filesystem::path(ULV_BINARY_DIR) / "test-output" / module;
    std::filesystem::create_directories(folder);
    return folder;
}
#endif

}  // namespace ulv::test
