// The search for the crash report of one process that went: the report folder watched for new files,
// every look made on one serial queue shared by all searches, the result handed to the main thread.
#pragma once

#include "MarrowickKit/Seams/Seams.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {
class FileSystemSource;
class SerialQueue;
}  // namespace ulv

namespace ulv::marrowick {

class CrashWatch final : public CrashSearch, public std::enable_shared_from_this<CrashWatch> {
public:
    // How long a search lasts, and the window around the end in which a report's file counts.
    static constexpr double giveUpAfter = 30;
    static constexpr double modifiedSince = 60;

    // The queue "com.quembly.marrowick.crash-watch" every watch looks on; made on first use.
    static SerialQueue& queue();

    // `sources`: the folders looked in, the first of them watched (the system's report folders by
    // default); `giveUp`: the seconds after its start at which the search ends with nothing found.
    static std::shared_ptr<CrashWatch> make(const ManagedApp& app, const std::string& bundle, std::int32_t pid,
                                            Date wentAt, std::function<void(std::optional<CrashNotice>)> found,
                                            std::vector<std::string> sources = {}, double giveUp = giveUpAfter);
    // The managed apps' factory of searches.
    static CrashSearchFactory factory();

    ~CrashWatch() override;

    // Main thread. Returns at once; the first look is made on the queue.
    void start() override;
    // Main thread; waits for the queue's last look. `found` is never called after it.
    std::optional<CrashNotice> finish() override;

private:
    CrashWatch(const ManagedApp& app, const std::string& bundle, std::int32_t pid, Date wentAt,
               std::function<void(std::optional<CrashNotice>)> found, std::vector<std::string> sources, double giveUp);
    // On the queue.
    void begin();
    void look();
    void giveUp();
    void end(std::optional<CrashNotice> notice);
    std::optional<CrashNotice> search() const;
    // Main thread: the folder watch goes.
    void dropSource();

    const ManagedApp app_;
    const std::string bundle_;
    const std::int32_t pid_;
    const Date wentAt_;
    const std::function<void(std::optional<CrashNotice>)> found_;
    const std::vector<std::string> sources_;
    const double giveUp_;
    // Main thread only: the kernel tells the main loop of the folder's changes, which passes each
    // on to the queue.
    std::unique_ptr<FileSystemSource> source_;
    // The queue's only.
    bool done_ = false;
    std::optional<CrashNotice> result_;
};

}  // namespace ulv::marrowick
