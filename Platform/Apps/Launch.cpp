// Launches through GIO, which splits Exec as the Desktop Entry rules quote it and puts each file or
// URI in as one argument; a desktop action's command is launched the same way, as the entry's own.
#include "Platform/Apps/Launch.h"
#include "Platform/Apps/GioEntry.h"

#include <csignal>
#include <unistd.h>

namespace ulv::AppLaunch {

namespace {

struct FreeKeyFile {
    void operator()(GKeyFile* k) const { g_key_file_unref(k); }
};
struct FreeError {
    void operator()(GError* e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, FreeError>;

std::string problem(GError* raw, const std::string& what) {
    Error error(raw);
    return what + (error ? std::string(": ") + error->message : std::string());
}

// In the child, before its program runs: a session of its own, so that the launcher's terminal,
// process group and end never reach it; and no signal blocked, since a launch from one of the suite's
// worker threads, which block the quit signals, would otherwise start a program deaf to them.
void ownSession(gpointer) {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void gotPid(GDesktopAppInfo*, GPid pid, gpointer into) { *static_cast<std::optional<pid_t>*>(into) = pid; }

struct UriList {
    GList* list = nullptr;
    ~UriList() { g_list_free_full(list, g_free); }
    void add(const std::string& uri) { list = g_list_append(list, g_strdup(uri.c_str())); }
};

// The entry with the action's command as its own Exec, read from the same file by GLib's key-file
// reader, so that GIO launches it with everything an entry's own launch has.
std::variant<Gio::Owned<GDesktopAppInfo>, std::string> actionEntry(GDesktopAppInfo* info, const std::string& action,
                                                                  const std::string& name) {
    std::unique_ptr<GKeyFile, FreeKeyFile> keys(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(keys.get(), g_desktop_app_info_get_filename(info), G_KEY_FILE_KEEP_TRANSLATIONS, &error))
        return problem(error, name + "'s desktop entry could not be read again");
    const std::string group = "Desktop Action " + action;
    Gio::Text exec(g_key_file_get_string(keys.get(), group.c_str(), G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    if (!exec || !*exec) return name + "'s action " + action + " has no command";
    g_key_file_set_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.get());
    Gio::Owned<GDesktopAppInfo> entry(g_desktop_app_info_new_from_keyfile(keys.get()));
    if (!entry) return name + "'s action " + action + " runs a program that is not installed";
    return entry;
}

}  // namespace

std::variant<Launched, std::string> launch(const std::string& entryID, const Request& request) {
    auto info = Gio::load(entryID);
    if (!info) return "no installed application has the desktop entry " + entryID;
    GAppInfo* app = G_APP_INFO(info.get());
    const std::string name = g_app_info_get_name(app) ? g_app_info_get_name(app) : entryID;
    const bool dbus = g_desktop_app_info_get_boolean(info.get(), "DBusActivatable");
    const bool given = !request.files.empty() || !request.uris.empty();

    Gio::Owned<GAppLaunchContext> context(g_app_launch_context_new());
    if (request.startupID) g_app_launch_context_setenv(context.get(), "DESKTOP_STARTUP_ID", request.startupID->c_str());

    Gio::Owned<GDesktopAppInfo> launched;
    if (request.action) {
        const gchar* const* actions = g_desktop_app_info_list_actions(info.get());
        if (!actions || !g_strv_contains(actions, request.action->c_str())) return name + " has no action " + *request.action;
        if (dbus) {
            // The application carries the action out itself, when the desktop asks it over D-Bus.
            if (given) return name + "'s action " + *request.action + " takes no files when it is asked over D-Bus";
            g_desktop_app_info_launch_action(info.get(), request.action->c_str(), context.get());
            return Launched{};
        }
        auto entry = actionEntry(info.get(), *request.action, name);
        if (auto* refused = std::get_if<std::string>(&entry)) return *refused;
        launched = std::move(std::get<Gio::Owned<GDesktopAppInfo>>(entry));
    } else {
        launched = std::move(info);
    }

    GAppInfo* target = G_APP_INFO(launched.get());
    if (given && !g_app_info_supports_files(target) && !g_app_info_supports_uris(target))
        return name + " takes no files";
    UriList uris;
    for (const std::string& file : request.files) {
        Gio::Owned<GFile> f(g_file_new_for_path(file.c_str()));
        Gio::Text uri(g_file_get_uri(f.get()));
        uris.add(uri.get());
    }
    for (const std::string& uri : request.uris) uris.add(uri);

    std::optional<pid_t> pid;
    GError* error = nullptr;
    if (!g_desktop_app_info_launch_uris_as_manager(launched.get(), uris.list, context.get(), G_SPAWN_SEARCH_PATH,
                                                   ownSession, nullptr, gotPid, &pid, &error))
        return problem(error, name + " could not be started");
    return Launched{pid};
}

}  // namespace ulv::AppLaunch
