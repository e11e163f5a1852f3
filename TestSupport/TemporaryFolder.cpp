// A fresh folder under /tmp for one test, removed with everything in it when the test is done.
#include "TestSupport/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ulv::test {

TemporaryFolder::TemporaryFolder(const std::string& prefix, const std::string& under) {
    std::string pattern = under + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::unique() const { return path_.substr(path_.size() - 6); }

}  // namespace ulv::test
