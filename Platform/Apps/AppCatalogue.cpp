// The catalogue of installed entries, read once and again only after an applications folder (or one
// below it) changed: identifying every window of a list must not read every entry each time.
#include "Platform/Apps/AppIdentity.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace ulv {

namespace {

namespace fs = std::filesystem;
using Clock = fs::file_time_type::clock;

// What a folder looked like: its modification time, none while it does not exist.
using Seen = std::vector<std::pair<fs::path, std::optional<fs::file_time_type>>>;

std::optional<fs::file_time_type> changedAt(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    const auto at = fs::last_write_time(folder, error);
    if (error) return std::nullopt;
    return at;
}

// The folders and the folders below them; a file added, removed or renamed changes its folder's time.
Seen look() {
    Seen seen;
    for (const std::string& top : DesktopEntries::folders()) {
        seen.emplace_back(top, changedAt(top));
        std::error_code error;
        if (!seen.back().second) continue;
        for (fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) seen.emplace_back(it->path(), changedAt(it->path()));
    }
    return seen;
}

bool same(const Seen& a, const Seen& b) { return a == b; }

// GIO learns of a change through its own watch, a moment after it: a snapshot taken that soon
// after the last change may miss it, and is taken again at the next ask.
constexpr auto settled = std::chrono::seconds(2);

bool isSettled(const Seen& seen, fs::file_time_type takenAt) {
    for (const auto& [folder, at] : seen)
        if (at && takenAt - *at < settled) return false;
    return true;
}

}  // namespace

std::shared_ptr<const AppCatalogue> AppCatalogue::current() {
    static std::mutex lock;
    static std::shared_ptr<const AppCatalogue> snapshot;
    static Seen seenThen;
    static bool settledThen = false;
    std::lock_guard hold(lock);
    Seen now = look();
    if (snapshot && settledThen && same(now, seenThen)) return snapshot;
    snapshot = std::make_shared<const AppCatalogue>(DesktopEntries::all());
    settledThen = isSettled(now, Clock::now());
    seenThen = std::move(now);
    return snapshot;
}

}  // namespace ulv
