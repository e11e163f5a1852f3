// Files as a test reads them back: whole, as bytes.
#pragma once

#include <map>
#include <string>

namespace ulv::test {

// The whole content of a file; empty when it cannot be read.
std::string contentOf(const std::string& path);

// Everything a tree holds, as a test compares it: each entry's kind and mode, a file's bytes and a
// link's target, by its path under `root`; empty when nothing stands at `root`.
std::map<std::string, std::string> treeOf(const std::string& root);

}  // namespace ulv::test
