// The log file of a test process, pointed at a fresh file and read back whole.
#pragma once

#include "CommonKit/Life/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ulv::testing_log {

struct LogFile {
    LogFile() {
        path = std::filesystem::temp_directory_path() / ("commonkit-" + std::to_string(::getpid()) + ".log");
        std::filesystem::remove(path);
        Log::setFile(path.string());
    }
    ~LogFile() {
        Log::setFile(std::nullopt);
        std::filesystem::remove(path);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    std::string text() const {
        std::ifstream file(path);
        std::stringstream s;
        s << file.rdbuf();
        return s.str();
    }
    std::filesystem::path path;
};

}  // namespace ulv::testing_log
