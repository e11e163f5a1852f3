// Files as a test reads them back: whole, as bytes.
#pragma once

#include <string>

namespace ulv::test {

// The whole content of a file; empty when it cannot be read.
std::string contentOf(const std::string& path);

}  // namespace ulv::test
