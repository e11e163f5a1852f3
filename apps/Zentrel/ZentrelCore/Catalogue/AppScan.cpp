// The walk never enters a bundle, a package, a framework or a hidden folder, and reads an item's facts
// without following a symbolic link, so a link to a folder is never walked and no link can make it loop.
#include "ZentrelCore/Catalogue/AppScan.h"

#include "CommonCore/Text/UnicodeText.h"
#include "Platform/Places/Places.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace ulv::zentrel::AppScan {

namespace {

namespace fs = std::filesystem;

std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The extension after the last dot of the last component, lower-cased; empty when there is none.
std::string extensionOf(std::string_view path) {
    const auto name = lastComponent(path);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return lowered(name.substr(dot + 1));
}

class Walk {
public:
    explicit Walk(const Folders& folders) : folders_(folders) {}

    void root(const Root& root) { walk(root, root.url, root.depth); }

    void bundle(const std::string& path) {
        std::string name = folders_.displayName(path);
        if (lowered(name).ends_with(".app")) name.resize(name.size() - 4);
        table_["b" + folders_.resolved(path).value_or(path)] = AppEntry{name, path};
    }

    std::vector<AppEntry> entries() const {
        std::vector<AppEntry> out;
        out.reserve(table_.size());
        for (const auto& [key, entry] : table_) out.push_back(entry);
        return out;
    }

private:
    void walk(const Root& root, const std::string& folder, int depth) {
        const auto items = folders_.list(folder);
        if (!items) return;
        for (const auto& item : *items) {
            const auto name = lastComponent(item);
            if (name.starts_with(".")) continue;
            const std::string extension = extensionOf(item);
            if (extension == "app") {
                if (root.finds == Finds::bundles && folders_.exists(item)) bundle(item);
                continue;
            }
            if (root.finds == Finds::desktopEntries && name.ends_with(".desktop")) {
                if (folders_.exists(item)) desktopEntry(root, item);
                continue;
            }
            if (depth < 1) continue;
            const auto facts = folders_.facts(item);
            if (!facts || !facts->isDirectory || facts->isPackage || extension == "framework") continue;
            walk(root, item, depth - 1);
        }
    }

    // The desktop-file ID is the entry's path below the root with "/" read as "-".
    void desktopEntry(const Root& root, const std::string& path) {
        if (!folders_.desktopEntry) return;
        const auto entry = folders_.desktopEntry(path);
        if (!entry) return;
        std::string id = path.substr(std::min(path.size(), root.url.size()));
        while (id.starts_with("/")) id.erase(0, 1);
        std::replace(id.begin(), id.end(), '/', '-');
        const std::string key = "d" + id;
        if (entry->shown) {
            table_[key] = AppEntry{entry->name, path};
        } else {
            table_.erase(key);
        }
    }

    const Folders& folders_;
    std::map<std::string, AppEntry> table_;  // by resolved bundle path ("b…") or desktop-file ID ("d…")
};

}  // namespace

Folders Folders::live(std::function<std::optional<DesktopEntry>(const std::string& path)> readEntry) {
    Folders folders;
    folders.list = [](const std::string& folder) -> std::optional<std::vector<std::string>> {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) return std::nullopt;
        std::vector<std::string> paths;
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (error) return std::nullopt;
            paths.push_back(it->path().string());
        }
        // The system lists in no particular order; by name, the last found is the same at every scan.
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    folders.facts = [](const std::string& path) -> std::optional<Facts> {
        std::error_code error;
        const auto status = fs::symlink_status(path, error);
        if (error) return std::nullopt;
        return Facts{fs::is_directory(status), false};
    };
    folders.exists = [](const std::string& path) {
        std::error_code error;
        return fs::exists(path, error);
    };
    folders.displayName = [](const std::string& path) { return std::string(lastComponent(path)); };
    folders.resolved = [](const std::string& path) -> std::optional<std::string> {
        std::error_code error;
        auto real = fs::canonical(path, error);
        if (error) return std::nullopt;
        return real.string();
    };
    folders.desktopEntry = std::move(readEntry);
    return folders;
}

std::vector<Root> usualRoots(const Places::Environment& env) {
    std::vector<Root> roots;
    for (const auto& folder : Places::applicationsFolders(env)) roots.emplace_back(folder, 4, Finds::bundles);

    std::vector<std::string> entryFolders;
    const auto data = Places::dataFolders(env);
    for (auto it = data.rbegin(); it != data.rend(); ++it) entryFolders.push_back(*it + "/applications");
    entryFolders.push_back(Places::dataHome(env) + "/applications");
    // Exports the session's data folders may not name: the lowest precedence, walked first.
    const std::string exports[] = {
        "/var/lib/snapd/desktop/applications",
        "/var/lib/flatpak/exports/share/applications",
        Places::dataHome(env) + "/flatpak/exports/share/applications",
    };
    for (const auto& folder : exports) {
        if (std::find(entryFolders.begin(), entryFolders.end(), folder) == entryFolders.end())
            roots.emplace_back(folder, 3, Finds::desktopEntries);
    }
    for (const auto& folder : entryFolders) {
        const bool walked = std::any_of(roots.begin(), roots.end(), [&](const Root& r) { return r.url == folder; });
        if (!walked) roots.emplace_back(folder, 4, Finds::desktopEntries);
    }
    return roots;
}

std::vector<AppEntry> scan(const std::vector<Root>& roots, const Folders& folders, const std::vector<std::string>& singles,
                           const NameOrder& order) {
    Walk walk(folders);
    for (const auto& root : roots) walk.root(root);
    for (const auto& single : singles)
        if (folders.exists(single)) walk.bundle(single);

    struct Keyed {
        std::string folded;
        AppEntry entry;
    };
    std::vector<Keyed> keyed;
    for (auto& entry : walk.entries()) keyed.push_back({UnicodeText::folded(entry.name), std::move(entry)});
    std::sort(keyed.begin(), keyed.end(), [&order](const Keyed& a, const Keyed& b) {
        const int names = order ? order(a.entry.name, b.entry.name) : a.folded.compare(b.folded);
        if (names != 0) return names < 0;
        return a.entry.url < b.entry.url;
    });
    std::vector<AppEntry> sorted;
    sorted.reserve(keyed.size());
    for (auto& k : keyed) sorted.push_back(std::move(k.entry));
    return sorted;
}

bool changeMatters(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    if (parts.size() < 2) return true;
    return std::none_of(parts.begin(), parts.end() - 1, [](std::string_view part) { return lowered(part).ends_with(".app"); });
}

}  // namespace ulv::zentrel::AppScan
