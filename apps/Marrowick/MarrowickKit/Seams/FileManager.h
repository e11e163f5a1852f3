// The desktop's file manager: showing a file selected in its folder, or opening a folder.
#pragma once

#include <string>

namespace ulv::marrowick::FileManager {

inline constexpr const char* service = "org.freedesktop.FileManager1";
inline constexpr const char* path = "/org/freedesktop/FileManager1";

// Main thread. Through the file manager's bus interface when one serves it; else its folder opens.
void reveal(const std::string& file);
// Main thread. The desktop's handler of folders opens it.
void openFolder(const std::string& folder);

}  // namespace ulv::marrowick::FileManager
