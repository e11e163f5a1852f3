// In test builds, the programs the app may act on: its own process and programs under the
// folders a test names. Outside test builds every program may be acted on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ulv::TestScope {

// Any thread.
bool allows(std::int32_t pid);
// Replaces the allowed folders: empty paths dropped, each resolved where it resolves and ending
// in "/", so that a folder never allows a sibling whose name merely begins like it.
void allow(const std::vector<std::string>& programsUnder);

// The allowed folders as kept, and whether a program path lies under one of them.
std::vector<std::string> folders();
bool allowsProgram(const std::string& path);

}  // namespace ulv::TestScope
