// Files as a test reads them back: whole, as bytes.
#include "TestSupport/Files.h"

#include <fstream>
#include <iterator>

namespace ulv::test {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ulv::test
