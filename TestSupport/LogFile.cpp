// A program's log pointed at a fresh file for one test, and read back whole.
#include "TestSupport/LogFile.h"

#include "TestSupport/Files.h"

#include <unistd.h>

namespace ulv::test {

LogFile::LogFile(PointLogAt pointLogAt)
    : path(std::filesystem::temp_directory_path() / ("ulv-test-" + std::to_string(::getpid()) + ".log")),
      pointLogAt_(std::move(pointLogAt)) {
    std::filesystem::remove(path);
    pointLogAt_(path.string());
}

LogFile::~LogFile() {
    pointLogAt_(std::nullopt);
    std::filesystem::remove(path);
}

std::string LogFile::text() const { return contentOf(path.string()); }

}  // namespace ulv::test
