// The record of rolled-up windows pointed at a folder of the test's own.
#pragma once

#include "ShadingKit/Record/ShadedRecord.h"

#include <string>

namespace ulv::test {

class RecordInFolder : public RecordFile {
public:
    explicit RecordInFolder(std::string path) : path_(std::move(path)) {}
    std::string folder() const override { return path_; }

private:
    std::string path_;
};

}  // namespace ulv::test
