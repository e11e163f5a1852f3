// Reading installed entries through GIO, which applies the Desktop Entry rules itself: IDs from the
// paths below the folders, shadowing, Hidden, TryExec, locales and field codes.
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/Apps/GioEntry.h"

#include <algorithm>
#include <string_view>

namespace ulv {

namespace {

std::optional<std::string> text(const char* value) {
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> owned(gchar* value) {
    Gio::Text held(value);
    return text(held.get());
}

// Where an entry's file lies among the folders: its rank in their precedence.
std::size_t rankOf(const std::string& path, const std::vector<std::string>& folders) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string& folder = folders[i];
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
            return i;
    }
    return folders.size();
}

}  // namespace

const DesktopAction* DesktopEntry::action(const std::string& actionID) const {
    for (const DesktopAction& a : actions)
        if (a.id == actionID) return &a;
    return nullptr;
}

namespace Gio {

namespace {

// GIO's own answer is Exec up to its first space, quotes and all; the program is Exec's first word
// as the entry's quoting rules split it, so that a path with a space in it names its program.
std::optional<std::string> programOf(const std::string& exec) {
    gchar** words = nullptr;
    if (exec.empty() || !g_shell_parse_argv(exec.c_str(), nullptr, &words, nullptr)) return std::nullopt;
    std::optional<std::string> first;
    if (words && words[0]) first = words[0];
    g_strfreev(words);
    return first;
}

}  // namespace

DesktopEntry read(GDesktopAppInfo* info) {
    GAppInfo* app = G_APP_INFO(info);
    DesktopEntry entry;
    entry.id = text(g_app_info_get_id(app)).value_or("");
    entry.path = text(g_desktop_app_info_get_filename(info)).value_or("");
    entry.name = text(g_app_info_get_name(app)).value_or("");
    entry.icon = owned(g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_ICON));
    entry.startupWMClass = text(g_desktop_app_info_get_startup_wm_class(info));
    entry.exec = text(g_app_info_get_commandline(app)).value_or("");
    entry.tryExec = owned(g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC));
    entry.executable = programOf(entry.exec).value_or(text(g_app_info_get_executable(app)).value_or(""));
    entry.noDisplay = g_desktop_app_info_get_nodisplay(info);
    entry.shown = g_app_info_should_show(app);
    entry.takesFiles = g_app_info_supports_files(app);
    entry.takesURLs = g_app_info_supports_uris(app);
    if (const gchar* const* actions = g_desktop_app_info_list_actions(info))
        for (; *actions; ++actions)
            entry.actions.push_back(DesktopAction{*actions, owned(g_desktop_app_info_get_action_name(info, *actions)).value_or(*actions)});
    return entry;
}

Owned<GDesktopAppInfo> load(const std::string& id) { return Owned<GDesktopAppInfo>(g_desktop_app_info_new(id.c_str())); }

}  // namespace Gio

namespace DesktopEntries {

std::vector<std::string> folders() {
    std::vector<std::string> found;
    found.push_back(std::string(g_get_user_data_dir()) + "/applications");
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir) {
        std::string folder = std::string(*dir);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        folder += "/applications";
        if (std::find(found.begin(), found.end(), folder) == found.end()) found.push_back(std::move(folder));
    }
    return found;
}

std::vector<DesktopEntry> all() {
    std::vector<DesktopEntry> entries;
    GList* infos = g_app_info_get_all();
    for (GList* l = infos; l; l = l->next)
        if (G_IS_DESKTOP_APP_INFO(l->data)) entries.push_back(Gio::read(G_DESKTOP_APP_INFO(l->data)));
    g_list_free_full(infos, g_object_unref);
    const std::vector<std::string> order = folders();
    std::stable_sort(entries.begin(), entries.end(), [&](const DesktopEntry& a, const DesktopEntry& b) {
        const std::size_t ra = rankOf(a.path, order), rb = rankOf(b.path, order);
        return ra != rb ? ra < rb : a.id < b.id;
    });
    return entries;
}

std::optional<DesktopEntry> byID(const std::string& id) {
    auto info = Gio::load(id);
    if (!info) return std::nullopt;
    return Gio::read(info.get());
}

std::variant<DesktopEntry, std::string> at(const std::string& path) {
    struct FreeKeys {
        void operator()(GKeyFile* k) const { g_key_file_unref(k); }
    };
    std::unique_ptr<GKeyFile, FreeKeys> keys(g_key_file_new());
    GError* raw = nullptr;
    if (!g_key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, &raw)) {
        std::string why = raw ? raw->message : "it cannot be read";
        if (raw) g_error_free(raw);
        return why;
    }
    const auto value = [&](const char* key) {
        return owned(g_key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP, key, nullptr));
    };
    if (value(G_KEY_FILE_DESKTOP_KEY_TYPE) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION) return "it is not an application's entry";
    const auto name = owned(g_key_file_get_locale_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                                         G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
    if (!name) return "it has no name";
    Gio::Owned<GDesktopAppInfo> info(g_desktop_app_info_new_from_keyfile(keys.get()));
    DesktopEntry entry;
    if (info) entry = Gio::read(info.get());
    // Hidden means deleted: it takes out an entry of the same ID below it.
    if (!info || g_desktop_app_info_get_is_hidden(info.get())) entry.shown = false;
    entry.path = path;
    entry.name = *name;
    return entry;
}

}  // namespace DesktopEntries

}  // namespace ulv
