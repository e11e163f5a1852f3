// A fresh folder under /tmp for one test, removed with everything in it when the test is done.
#pragma once

#include <string>

namespace ulv::test {

class TemporaryFolder {
public:
    // The folder is <under>/<prefix>-XXXXXX; throws when it cannot be made, which the test reports as failed.
    explicit TemporaryFolder(const std::string& prefix = "ulv-test", const std::string& under = "/tmp");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    // The random part of the folder's name: tests use it to give what they start names no other test uses.
    std::string unique() const;

private:
    std::string path_;
};

}  // namespace ulv::test
