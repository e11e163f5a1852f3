// Location rules, on standardised path components; folder names compare as exact texts.
#include "MarrowickCore/Catalogue/AppLocation.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Text/UnicodeText.h"


#include <algorithm>

namespace ulv::marrowick::AppLocation {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The per-volume trash of the freedesktop Trash, ".Trash-<uid>".
bool isVolumeTrash(std::string_view name) {
    constexpr std::string_view head = ".Trash-";
    if (!name.starts_with(head) || name.size() == head.size()) return false;
    return std::all_of(name.begin() + head.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (part == "/") {
            out = "/";
            continue;
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    return out;
}

}  // namespace

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    const bool absolute = path.starts_with('/');
    if (absolute) out.emplace_back("/");
    const std::size_t floor = out.size();
    std::size_t at = 0;
    while (at <= path.size()) {
        const auto slash = path.find('/', at);
        const auto piece = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (piece == "..") {
            if (out.size() > floor && out.back() != "..")
                out.pop_back();
            else if (!absolute)
                out.emplace_back("..");
        } else if (!piece.empty() && piece != ".") {
            out.emplace_back(piece);
        }
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return out;
}

bool liesIn(std::string_view path, std::string_view folder) {
    const auto inner = components(path);
    const auto outer = components(folder);
    if (outer.empty() || inner.size() <= outer.size()) return false;
    return std::equal(outer.begin(), outer.end(), inner.begin());
}

bool isInRepository(std::string_view path) {
    const auto c = components(path);
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (c[i] == "apps" && i + 2 < n - 1 && c[i + 2] == "build") return true;
        if (c[i] == "release" && i + 1 < n - 1 && UnicodeText::leadingNumbers(c[i + 1]) > 0) return true;
    }
    return false;
}

bool isCarried(std::string_view path) {
    const auto c = components(path);
    if (c.empty()) return false;
    return std::any_of(c.begin(), c.end() - 1, [](const std::string& part) { return endsWith(part, ".app"); });
}

bool isOnDiskImage(std::string_view path, const std::vector<std::string>& volumes) {
    return std::any_of(volumes.begin(), volumes.end(), [&](const std::string& root) { return liesIn(path, root); });
}

bool isInTrash(std::string_view path, const std::vector<std::string>& trashes) {
    const auto c = components(path);
    const bool named = std::any_of(c.begin(), c.end(), [](const std::string& part) {
        return part == ".Trash" || part == ".Trashes" || isVolumeTrash(part);
    });
    return named ||
           std::any_of(trashes.begin(), trashes.end(), [&](const std::string& trash) { return liesIn(path, trash); });
}

bool isInAppsFolder(std::string_view path) {
    const auto c = components(path);
    return c.size() >= 3 && c[c.size() - 2] == Suite::appsFolderName && c[c.size() - 3] == "Applications";
}

bool isInApplications(std::string_view path) {
    const auto c = components(path);
    return c.size() >= 2 && c[c.size() - 2] == "Applications";
}

std::optional<std::string> beside(const ManagedApp& app, const std::string& hub) {
    if (!isInRepository(hub)) return std::nullopt;
    auto c = components(hub);
    c.resize(c.size() - 3);
    for (const auto& part : components(app.relativeBundlePath())) c.push_back(part);
    return joined(c);
}

std::optional<std::string> find(const ManagedApp& app, Suite::Flavor flavor, const std::string& hub,
                                const Known& known, const Exists& exists, const Folders& folders) {
    std::vector<std::string> candidates;
    for (auto& path : known(app.bundleID))
        if (exists(path)) candidates.push_back(std::move(path));

    if (flavor != Suite::Flavor::release) {
        if (auto built = beside(app, hub); built && exists(*built)) return built;
        if (candidates.empty()) return std::nullopt;
        return candidates.front();
    }

    std::erase_if(candidates, [&](const std::string& path) {
        return isInRepository(path) || isCarried(path) || isOnDiskImage(path, folders.volumes) ||
               isInTrash(path, folders.trashes);
    });
    for (const auto& path : candidates)
        if (isInAppsFolder(path)) return path;
    for (const auto& path : candidates)
        if (isInApplications(path)) return path;
    if (candidates.empty()) return std::nullopt;
    return candidates.front();
}

}  // namespace ulv::marrowick::AppLocation
