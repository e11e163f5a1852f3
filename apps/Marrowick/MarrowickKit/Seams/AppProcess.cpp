// The running process the workspace reports.
#include "MarrowickKit/Seams/Seams.h"

#include <filesystem>

namespace ulv::marrowick {

std::string AppProcess::bundle() const {
    if (!bundleURL)
        return {};
    return std::filesystem::path(*bundleURL).filename().string();
}

}  // namespace ulv::marrowick
