// Desktop entries for installed bundles, written whole with one rename.
#include "MarrowickKit/Install/DesktopRegistration.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/LoginItem.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/Files/Files.h"
#include "Platform/Places/Places.h"

#include <filesystem>

#include <glib.h>

namespace ulv::marrowick::DesktopRegistration {

namespace fs = std::filesystem;

namespace {

bool liesInside(const std::string& path, const std::string& bundle) {
    const auto inside = fs::path(path).lexically_normal().string();
    auto root = fs::path(bundle).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return inside.size() > root.size() && inside.starts_with(root) && inside[root.size()] == '/';
}

// The program an entry file starts, read from its Exec key as the desktop reads it (string escapes,
// then the shell-like quoting), whether or not that program is still there; none for a file that is
// not an application's entry.
std::optional<std::string> programOf(const std::string& file) {
    GKeyFile* keys = g_key_file_new();
    std::optional<std::string> program;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        gchar** argv = nullptr;
        if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr) && argv && argv[0]) program = std::string(argv[0]);
        g_strfreev(argv);
        g_free(exec);
    }
    g_key_file_free(keys);
    return program;
}

}  // namespace

std::string entryText(const std::string& name, const std::string& executable, const std::optional<std::string>& icon) {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=" + LoginItem::escapedValue(name) + "\n"
                       "Exec=" + LoginItem::execArgument(executable) + "\n";
    // Every program of the suite gives its display name as its windows' WM_CLASS class, by which
    // the desktop ties a window to this entry.
    text += "StartupWMClass=" + LoginItem::escapedValue(name) + "\n";
    if (icon) text += "Icon=" + LoginItem::escapedValue(*icon) + "\n";
    text += "Terminal=false\n";
    return text;
}

std::optional<std::string> entryFile(const std::string& bundleID) {
    const std::string name = bundleID + ".desktop";
    if (!Places::isSingleName(name)) return std::nullopt;
    return Places::dataHome() + "/applications/" + name;
}

std::optional<std::string> registerBundle(const std::string& bundle) {
    const auto info = BundleInfo::read(bundle);
    if (!info || !info->identifier()) return "its Info.plist names no bundle identifier";
    const auto executable = InstalledApps::executable(bundle);
    if (!executable) return "its Info.plist names no executable";
    const auto file = entryFile(*info->identifier());
    if (!file) return "its bundle identifier is no file name";
    // The name the program itself goes by when it runs, so that its windows' class matches.
    std::string name = AppInfo::nameIn(&info->infoDictionary(), fs::path(bundle).stem().string());
    if (name.empty()) name = fs::path(bundle).stem().string();
    std::optional<std::string> icon = info->resourcePath("AppIcon", "svg");
    if (!icon) icon = info->resourcePath("MenuBarIcon", "svg");
    if (auto problem = Files::makeFolders(fs::path(*file).parent_path().string())) return problem;
    return Files::replaceDurably(*file, entryText(name, *executable, icon));
}

std::vector<std::string> unregisterInside(const std::vector<std::string>& bundles) {
    std::vector<std::string> removed;
    for (const auto& folder : {Places::dataHome() + "/applications", Places::autostartFolder()}) {
        std::error_code error;
        for (const auto& item : fs::directory_iterator(folder, error)) {
            if (item.path().extension() != ".desktop" || !item.is_regular_file(error)) continue;
            const auto program = programOf(item.path().string());
            if (!program) continue;
            for (const auto& bundle : bundles)
                if (liesInside(*program, bundle)) {
                    if (!Files::remove(item.path().string())) removed.push_back(item.path().string());
                    break;
                }
        }
    }
    return removed;
}

}  // namespace ulv::marrowick::DesktopRegistration
