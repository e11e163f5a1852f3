// User defaults: one preferences domain, kept as one property-list file shared by every process.
#pragma once

#include "Platform/Places/Environment.h"
#include "Platform/PropertyList/Plist.h"

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {

// The values of one domain. Every read first re-reads the file when another writer changed it, and every
// write reaches the disk before it returns: the whole domain is written again under an exclusive lock,
// from the file as it is then, so keys other processes wrote meanwhile are kept and only this write's key
// changes. A damaged file reads as an empty domain and stays as it is until the next write.
class Preferences {
public:
    // The domain's file is Places::preferencesFile(domain); a domain that is no single file name has none,
    // reads nothing and refuses every write.
    explicit Preferences(std::string domain, const Places::Environment& env = Places::Environment::live());
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // How long a write waits for another writer's lock on the domain before it gives up and fails,
    // unless the holder is at work on its write (running, or waiting for the disk), when it waits on,
    // up to the longest wait: writes run on the main thread, and a writer holds the lock only while it
    // writes, which on a busy disk can take longer than the patience.
    static constexpr double lockPatience = 2;
    static constexpr double longestLockWait = 30;

    // From now on, in this process, every write to the domain is refused, so that nothing writes a
    // domain that was removed back into being. Any thread.
    static void retire(const std::string& domain);
    static bool isRetired(const std::string& domain);

    const std::string& domain() const { return domain_; }
    const std::optional<std::string>& file() const { return file_; }

    std::optional<Plist> valueForKey(std::string_view key);
    // Each gives none when the domain's file holds the change, else the problem, one sentence for the log.
    std::optional<std::string> setValue(std::string_view key, Plist value);
    std::optional<std::string> removeValue(std::string_view key);
    // The keys in sorted order.
    std::vector<std::string> allKeys();

    // What tells one version of the file from the next: renames give a new inode, writes a new time.
    struct FileIdentity {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };

private:
    std::optional<std::string> write(std::string_view key, std::optional<Plist> value);
    void refresh();

    std::mutex mutex_;
    std::string domain_;
    std::optional<std::string> file_;
    FileIdentity seen_;
    Plist::Dictionary values_;
};

}  // namespace ulv
