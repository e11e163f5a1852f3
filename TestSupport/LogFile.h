// A program's log pointed at a fresh file for one test, and read back whole.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ulv::test {

class LogFile {
public:
    // How the log is pointed at a file, or at none (the suite's log takes its setFile).
    using PointLogAt = std::function<void(std::optional<std::string>)>;

    // Points the log at a fresh file in the temporary folder.
    explicit LogFile(PointLogAt pointLogAt);
    // Points the log at no file and removes this one.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    std::string text() const;
    const std::filesystem::path path;

private:
    PointLogAt pointLogAt_;
};

}  // namespace ulv::test
