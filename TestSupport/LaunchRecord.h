// What the launch probe wrote down of how it was started: after its four facts (startup id, own
// session, blocked signals, count), one argument per line.
#pragma once

#include "TestSupport/Files.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ulv::test {

// The arguments the probe was started with; none while it has written no record there.
inline std::optional<std::vector<std::string>> launchedArguments(const std::string& record) {
    if (!std::filesystem::exists(record)) return std::nullopt;
    std::istringstream in(contentOf(record));
    std::string line;
    for (int fact = 0; fact < 4; ++fact) std::getline(in, line);
    std::vector<std::string> out;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

}  // namespace ulv::test
