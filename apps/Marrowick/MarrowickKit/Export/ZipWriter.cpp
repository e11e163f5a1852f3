// The ZIP archive through libzip: entries named by their path below the folder's parent, folders
// with a closing "/", files added from disk and written when the archive is closed.
#include "MarrowickKit/Export/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ulv::marrowick::ZipWriter {

namespace {

namespace fs = std::filesystem;

std::string problemOf(zip_t* archive) { return zip_strerror(archive); }

}  // namespace

std::optional<std::string> pack(const std::string& folder, const std::string& zip) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return "\"" + folder + "\" is not a folder";
    int code = 0;
    zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        zip_error_t opened;
        zip_error_init_with_code(&opened, code);
        std::string problem = zip_error_strerror(&opened);
        zip_error_fini(&opened);
        return problem;
    }
    auto fail = [&](std::string problem) -> std::optional<std::string> {
        zip_discard(archive);
        return problem;
    };

    const fs::path root(folder);
    const fs::path parent = root.parent_path();
    std::vector<fs::path> entries{root};
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) return fail(error.message());
    // The same archive for the same folder, whatever order the folder lists its entries in.
    std::sort(entries.begin() + 1, entries.end());

    for (const auto& path : entries) {
        const std::string name = path.lexically_relative(parent).generic_string();
        auto status = fs::symlink_status(path, error);
        if (error) return fail(error.message());
        if (fs::is_directory(status)) {
            if (zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) return fail(problemOf(archive));
        } else if (fs::is_regular_file(status)) {
            zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
            if (!source) return fail(problemOf(archive));
            if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                return fail(problemOf(archive));
            }
        }
    }
    if (zip_close(archive) != 0) return fail(problemOf(archive));
    return std::nullopt;
}

}  // namespace ulv::marrowick::ZipWriter
