// Scans run one at a time on the program's scan queue and hand their result to the main thread, where
// the catalogue lives; the watches follow the folders the last scan walked.
#include "ZentrelKit/Catalogue/AppIndex.h"

#include "CommonKit/Life/Log.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/MainLoop/Timer.h"

#include <QCollator>
#include <QLocale>

#include <filesystem>
#include <mutex>
#include <set>

namespace ulv::zentrel {

namespace {

namespace fs = std::filesystem;

SerialQueue& scanQueue() {
    static SerialQueue queue("com.quembly.zentrel.apps");
    return queue;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The nearest folder above `path` that exists; none when not even the root does.
std::optional<std::string> nearestExistingParent(const std::string& path) {
    fs::path at = fs::path(path).parent_path();
    while (!at.empty()) {
        if (exists(at.string())) return at.string();
        if (at == at.root_path()) break;
        at = at.parent_path();
    }
    return std::nullopt;
}

bool isUnder(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// Desktop entries as the desktop reads them; one that cannot be read is left out, and said once.
AppScan::Folders liveFolders() {
    struct Said {
        std::mutex lock;
        std::set<std::string> paths;
    };
    auto said = std::make_shared<Said>();
    return AppScan::Folders::live([said](const std::string& path) -> std::optional<AppScan::DesktopEntry> {
        auto read = DesktopEntries::at(path);
        if (auto* why = std::get_if<std::string>(&read)) {
            std::lock_guard held(said->lock);
            if (said->paths.insert(path).second)
                Log::write(LogMessage("left out a desktop entry that cannot be read: ", path, ": ", *why));
            return std::nullopt;
        }
        const auto& entry = std::get<ulv::DesktopEntry>(read);
        return AppScan::DesktopEntry{entry.name, entry.shown};
    });
}

}  // namespace

AppIndex::AppIndex(std::optional<AppScan::Folders> folders)
    : folders_(std::make_shared<AppScan::Folders>(folders ? std::move(*folders) : liveFolders())) {}

AppIndex::~AppIndex() { *alive_ = false; }

void AppIndex::startWatching() {
    MainThread::assertOn();
    if (watching_) return;
    const auto roots = AppScan::usualRoots();
    if (std::none_of(roots.begin(), roots.end(), [](const AppScan::Root& r) { return exists(r.url); })) return;
    watching_ = true;
    std::vector<std::string> existing;
    for (const auto& root : roots)
        if (exists(root.url)) existing.push_back(root.url);
    watch(existing);
}

AppScan::NameOrder AppIndex::localizedOrder(const QLocale& locale) {
    auto collator = std::make_shared<QCollator>(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    return [collator](const std::string& a, const std::string& b) {
        return collator->compare(QString::fromStdString(a), QString::fromStdString(b));
    };
}

std::vector<AppEntry> AppIndex::ranked(std::string_view typed, std::size_t limit) const {
    std::vector<AppEntry> found;
    for (std::size_t at : Matcher::best(typed, folded_, limit)) found.push_back(apps_[at]);
    return found;
}

void AppIndex::rescan() {
    MainThread::assertOn();
    if (scanning_) {
        again_ = true;
        return;
    }
    scanning_ = true;
    const auto usual = AppScan::usualRoots();
    std::vector<AppScan::Root> roots = usual;
    roots.insert(roots.end(), testFolders.begin(), testFolders.end());
    std::weak_ptr<bool> alive = alive_;
    scanQueue().async([this, alive, folders = folders_, roots, usual, singles = AppScan::singles] {
        Scanned scanned;
        AppScan::Folders seen = *folders;
        seen.list = [&](const std::string& folder) {
            for (const auto& root : usual)
                if (isUnder(folder, root.url)) {
                    scanned.walked.push_back(folder);
                    break;
                }
            return folders->list(folder);
        };
        scanned.apps = AppScan::scan(roots, seen, singles, localizedOrder());
        std::vector<std::string> names;
        names.reserve(scanned.apps.size());
        for (const AppEntry& app : scanned.apps) names.push_back(app.name);
        scanned.folded = Matcher::names(names);
        MainQueue::post([this, alive, scanned = std::move(scanned)]() mutable {
            if (auto live = alive.lock(); live && *live) finishScan(std::move(scanned));
        });
    });
}

void AppIndex::finishScan(Scanned scanned) {
    MainThread::assertOn();
    scanning_ = false;
    if (watching_) watch(scanned.walked);
    if (scanned.apps != apps_) {
        const bool wasEmpty = apps_.empty();
        apps_ = std::move(scanned.apps);
        folded_ = std::move(scanned.folded);
        if (wasEmpty) Log::write(LogMessage("apps found: ", apps_.size()));
        if (onChange) onChange();
    }
    if (again_) {
        again_ = false;
        rescan();
    }
}

void AppIndex::watch(const std::vector<std::string>& walked) {
    std::set<std::string> wanted(walked.begin(), walked.end());
    awaited_.clear();
    for (const auto& root : AppScan::usualRoots()) {
        if (exists(root.url)) {
            wanted.insert(root.url);
        } else if (auto parent = nearestExistingParent(root.url)) {
            wanted.insert(*parent);
            awaited_.emplace(*parent, root.url);
        }
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (wanted.contains(it->first)) ++it;
        else it = watches_.erase(it);
    }
    std::weak_ptr<bool> alive = alive_;
    for (const auto& folder : wanted) {
        if (watches_.contains(folder)) continue;
        auto source = std::make_unique<FileSystemSource>(folder, [this, alive, folder] {
            if (auto live = alive.lock(); live && *live) changed(folder);
        });
        if (source->isWatching()) watches_.emplace(folder, std::move(source));
    }
    if (watches_.empty() && !wanted.empty() && !saidNoWatch_) {
        saidNoWatch_ = true;
        Log::write(LogMessage("could not watch the app folders; the apps are those found at the start"));
    }
}

void AppIndex::changed(const std::string& folder) {
    MainThread::assertOn();
    bool matters = false;
    const auto [from, to] = awaited_.equal_range(folder);
    for (auto it = from; it != to; ++it) matters = matters || exists(it->second);
    // A parent watched for a root to come is not itself walked: only the root's coming matters there.
    if (from == to) matters = AppScan::changeMatters(folder);
    if (!matters || pendingScan_) return;
    pendingScan_ = true;
    pending_ = Timer::after(latency, [this] {
        pendingScan_ = false;
        rescan();
    });
}

}  // namespace ulv::zentrel
