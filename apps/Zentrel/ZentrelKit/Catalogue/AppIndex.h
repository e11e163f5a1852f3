// The live catalogue of apps the launcher matches against: scanned on a background queue, and
// scanned again a second after anything changes in a folder the scan walked. A root that does not
// exist yet is watched through its nearest existing parent until it appears. Main thread only.
#pragma once

#include "Platform/MainLoop/FileSystemSource.h"
#include "Platform/Runtime/Subscription.h"
#include "ZentrelCore/Catalogue/AppScan.h"
#include "ZentrelCore/Catalogue/Matcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>

namespace ulv::zentrel {

class AppIndex {
public:
    // How long changes are gathered before they make one scan.
    static constexpr double latency = 1.0;

    // `folders` is how the scan sees the file system; by default the real one, with desktop entries
    // read as the desktop reads them and an entry that cannot be read skipped with one log line.
    explicit AppIndex(std::optional<AppScan::Folders> folders = std::nullopt);
    ~AppIndex();
    AppIndex(const AppIndex&) = delete;
    AppIndex& operator=(const AppIndex&) = delete;

    // Names as the user's language orders them, case aside (the locale's collation).
    static AppScan::NameOrder localizedOrder(const QLocale& locale = QLocale());

    const std::vector<AppEntry>& apps() const { return apps_; }
    // Up to `limit` apps for the typed text, best first, as the launcher lists them. The names are
    // folded once per change of the catalogue; a keystroke folds only the typed text.
    std::vector<AppEntry> ranked(std::string_view typed, std::size_t limit) const;
    std::function<void()> onChange;
    // Roots walked after the usual ones at every scan; never watched.
    std::vector<AppScan::Root> testFolders;

    // Starts watching the usual roots (once); nothing when none of them exists.
    void startWatching();
    bool isWatching() const { return watching_; }
    // Asks for a scan; one asked while a scan runs makes one more scan after it, however many are asked.
    void rescan();
    bool isScanning() const { return scanning_; }

private:
    struct Scanned {
        std::vector<AppEntry> apps;
        std::vector<Matcher::Name> folded;  // their names, folded on the scan's queue
        std::vector<std::string> walked;    // every folder the scan listed
    };

    void finishScan(Scanned scanned);
    void watch(const std::vector<std::string>& walked);
    void changed(const std::string& folder);

    std::shared_ptr<AppScan::Folders> folders_;
    std::vector<AppEntry> apps_;
    std::vector<Matcher::Name> folded_;  // the names of `apps_`, in their order
    bool scanning_ = false;
    bool again_ = false;
    bool watching_ = false;
    bool saidNoWatch_ = false;
    std::map<std::string, std::unique_ptr<FileSystemSource>> watches_;  // by folder
    std::multimap<std::string, std::string> awaited_;  // missing roots, by the existing parent watched for them
    Subscription pending_;
    bool pendingScan_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ulv::zentrel
