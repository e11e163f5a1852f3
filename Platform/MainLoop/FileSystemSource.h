// Calls a handler on the main thread when something in a folder changes.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace ulv {

class FileSystemSource {
public:
    // Main thread only. Watches the entries of `folder` (not its subfolders' contents): created,
    // deleted, moved in or out, written, or changed attributes, and the folder itself going away.
    // Changes that arrive together are reported with one call.
    FileSystemSource(std::string folder, std::function<void()> handler);
    ~FileSystemSource();
    FileSystemSource(const FileSystemSource&) = delete;
    FileSystemSource& operator=(const FileSystemSource&) = delete;

    const std::string& folder() const { return folder_; }
    // False when the folder could not be watched (missing, not a folder, no rights, no watches left).
    bool isWatching() const { return fd_ >= 0; }
    // After this the handler never runs.
    void stop();

private:
    void readEvents();

    std::string folder_;
    std::function<void()> handler_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ulv
