// Files as a test reads them back: whole, as bytes.
#include "TestSupport/Files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace ulv::test {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> treeOf(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    if (!fs::exists(fs::symlink_status(root))) return tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto& path = it->path();
        struct stat status {};
        ::lstat(path.c_str(), &status);
        std::string what = std::to_string(status.st_mode) + " ";
        if (S_ISLNK(status.st_mode)) what += "-> " + fs::read_symlink(path).string();
        else if (S_ISREG(status.st_mode)) what += contentOf(path);
        tree[path.lexically_relative(root).string()] = what;
    }
    return tree;
}

}  // namespace ulv::test
