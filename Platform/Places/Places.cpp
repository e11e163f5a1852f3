// The folder rules: XDG base folders with their defaults, and the suite's folders inside them.
#include "Platform/Places/Places.h"

#include <fstream>
#include <sstream>

namespace ulv::Places {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The variable's value when the XDG rules let it count: set, non-empty and absolute.
std::optional<std::string> absoluteVariable(const Environment& env, const std::string& name) {
    auto value = env.variable(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return withoutTrailingSlashes(*value);
}

std::string join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string baseFolder(const Environment& env, const std::string& variable, std::string_view defaultUnderHome) {
    if (auto value = absoluteVariable(env, variable)) return *value;
    return join(homeFolder(env), defaultUnderHome);
}

// The value of one line of user-dirs.dirs: a double-quoted text in which "$HOME" may begin the path and a
// backslash escapes the next character. None when the line does not have that shape.
std::optional<std::string> userDirsValue(std::string_view text, const std::string& home) {
    if (text.size() < 2 || text.front() != '"') return std::nullopt;
    text.remove_prefix(1);
    std::string value;
    if (text.starts_with("$HOME") && (text.size() == 5 || text[5] == '/' || text[5] == '"')) {
        value = home;
        text.remove_prefix(5);
        if (value.ends_with('/') && text.starts_with('/')) text.remove_prefix(1);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') return value;
        if (c == '\\' && i + 1 < text.size()) c = text[++i];
        value += c;
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

std::string homeFolder(const Environment& env) {
    if (auto home = absoluteVariable(env, "HOME")) return *home;
    if (auto account = env.accountHome(); account && !account->empty() && account->front() == '/')
        return withoutTrailingSlashes(*account);
    return "/";
}

std::string stateHome(const Environment& env) { return baseFolder(env, "XDG_STATE_HOME", ".local/state"); }
std::string dataHome(const Environment& env) { return baseFolder(env, "XDG_DATA_HOME", ".local/share"); }
std::string configHome(const Environment& env) { return baseFolder(env, "XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> runtimeFolder(const Environment& env) { return absoluteVariable(env, "XDG_RUNTIME_DIR"); }

std::vector<std::string> dataFolders(const Environment& env) {
    std::vector<std::string> folders;
    if (auto value = env.variable("XDG_DATA_DIRS")) {
        std::string_view rest = *value;
        for (;;) {
            auto colon = rest.find(':');
            std::string_view entry = rest.substr(0, colon);
            if (!entry.empty() && entry.front() == '/') folders.push_back(withoutTrailingSlashes(std::string(entry)));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    if (folders.empty()) folders = {"/usr/local/share", "/usr/share"};
    return folders;
}

std::string logsFolder(const Environment& env) { return join(join(stateHome(env), suiteFolderName), "Logs"); }
std::string diagnosticReportsFolder(const Environment& env) { return join(logsFolder(env), "DiagnosticReports"); }
std::string suiteReportsFolder(const Environment& env) { return join(logsFolder(env), "Marrowick/Reports"); }

std::optional<std::string> applicationSupport(std::string_view codeName, const Environment& env) {
    if (!isSingleName(codeName)) return std::nullopt;
    return join(join(dataHome(env), suiteFolderName), codeName);
}

std::optional<std::string> preferencesFile(std::string_view domain, const Environment& env) {
    if (!isSingleName(domain)) return std::nullopt;
    return join(join(configHome(env), suiteFolderName), std::string(domain) + ".plist");
}

std::vector<std::string> applicationsFolders(const Environment& env) {
    return {"/Applications", join(homeFolder(env), "Applications")};
}

std::string downloadsFolder(const Environment& env) {
    std::string home = homeFolder(env);
    std::ifstream file(join(configHome(env), "user-dirs.dirs"));
    std::string line;
    std::optional<std::string> found;
    while (std::getline(file, line)) {
        std::string_view text = line;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
        if (!text.starts_with(key)) continue;
        // The last assignment wins, as when the shell reads the file.
        found = userDirsValue(text.substr(key.size()), home);
    }
    if (found && !found->empty() && found->front() == '/') return withoutTrailingSlashes(*found);
    return join(home, "Downloads");
}

std::vector<std::string> volumesFolders() { return {"/media", "/run/media", "/mnt"}; }

std::string autostartFolder(const Environment& env) { return join(configHome(env), "autostart"); }

bool isSingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace ulv::Places
