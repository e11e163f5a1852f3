// The test programs' own installed applications: a temporary data home and data folder, pointed to
// before the first question to GIO (which reads the variables once per process), with the entries
// the tests read and launch.
#pragma once

#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ulv::test {

class EntriesFolders : public ::testing::Environment {
public:
    // `entries` writes the files, given the two applications folders (the user's, the system's).
    using Write = void (*)(const std::string& home, const std::string& system);
    explicit EntriesFolders(Write write) : write_(write) {}

    void SetUp() override {
        folder_ = std::make_unique<TemporaryFolder>("ulv-apps");
        const std::string home = folder_->path() + "/home", system = folder_->path() + "/system";
        std::filesystem::create_directories(home + "/applications");
        std::filesystem::create_directories(system + "/applications");
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", system.c_str(), 1);
        write_(home + "/applications", system + "/applications");
    }
    void TearDown() override { folder_.reset(); }

    static void file(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

private:
    Write write_;
    std::unique_ptr<TemporaryFolder> folder_;
};

}  // namespace ulv::test
