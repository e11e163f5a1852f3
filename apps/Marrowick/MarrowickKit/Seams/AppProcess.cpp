// The running process the workspace reports.
#include "MarrowickKit/Seams/Seams.h"

#include <filesystem>

namespace ulv::marrowick {

std::string AppProcess::bundle() const {
    if (!bundleURL)
        return {};
    const std::filesystem::path path(*bundleURL);
    // A folder's location may end in a separator.
    return path.has_filename() ? path.filename().string() : path.parent_path().filename().string();
}

}  // namespace ulv::marrowick
