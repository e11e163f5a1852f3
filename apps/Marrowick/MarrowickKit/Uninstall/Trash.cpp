// Moving to the Trash with GIO's g_file_trash, which falls back to nothing when it cannot.
#include "MarrowickKit/Uninstall/Trash.h"

#include <gio/gio.h>

namespace ulv::marrowick::Trash {

std::vector<std::string> move(const std::vector<std::string>& paths) {
    std::vector<std::string> stayed;
    for (const auto& path : paths) {
        GFile* file = g_file_new_for_path(path.c_str());
        GError* error = nullptr;
        if (!g_file_trash(file, nullptr, &error)) {
            const bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
            if (!gone) stayed.push_back(path + ": " + (error ? error->message : "the Trash refused it"));
        }
        if (error) g_error_free(error);
        g_object_unref(file);
    }
    return stayed;
}

}  // namespace ulv::marrowick::Trash
