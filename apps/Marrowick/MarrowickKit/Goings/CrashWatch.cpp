// Looking for one ended process's crash report: at the start, at every change of the report folder
// and once more at the give-up, on the crash watches' queue.
#include "MarrowickKit/Goings/CrashWatch.h"

#include "CommonCore/Crash/CrashReport.h"
#include "CommonKit/Life/CrashReports.h"
#include "Platform/MainLoop/FileSystemSource.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Runtime/ProcessWide.h"

namespace ulv::marrowick {

SerialQueue& CrashWatch::queue() {
    static ProcessWide<SerialQueue> once("com.quembly.marrowick.crash-watch");
    return *once;
}

CrashWatch::CrashWatch(const ManagedApp& app, const std::string& bundle, std::int32_t pid, Date wentAt,
                       std::function<void(std::optional<CrashNotice>)> found, std::vector<std::string> sources,
                       double giveUp)
    : app_(app), bundle_(bundle), pid_(pid), wentAt_(wentAt), found_(std::move(found)),
      sources_(sources.empty() ? CrashReports::sources() : std::move(sources)), giveUp_(giveUp) {}

CrashWatch::~CrashWatch() = default;

std::shared_ptr<CrashWatch> CrashWatch::make(const ManagedApp& app, const std::string& bundle, std::int32_t pid,
                                             Date wentAt, std::function<void(std::optional<CrashNotice>)> found,
                                             std::vector<std::string> sources, double giveUp) {
    return std::shared_ptr<CrashWatch>(new CrashWatch(app, bundle, pid, wentAt, std::move(found), std::move(sources), giveUp));
}

CrashSearchFactory CrashWatch::factory() {
    return [](const ManagedApp& app, const std::string& bundle, std::int32_t pid, Date wentAt,
              std::function<void(std::optional<CrashNotice>)> found) -> std::shared_ptr<CrashSearch> {
        return make(app, bundle, pid, wentAt, std::move(found));
    };
}

void CrashWatch::start() {
    MainThread::assertOn();
    std::weak_ptr<CrashWatch> weak = weak_from_this();
    // A folder that is not there gives no watch; the first look and the give-up still come.
    auto source = std::make_unique<FileSystemSource>(sources_.front(), [weak] {
        if (auto self = weak.lock()) queue().async([self] { self->look(); });
    });
    if (source->isWatching()) source_ = std::move(source);
    queue().async([self = shared_from_this()] { self->begin(); });
}

void CrashWatch::begin() {
    if (!done_)
        if (auto notice = search()) end(notice);
    queue().asyncAfter(giveUp_, [self = shared_from_this()] { self->giveUp(); });
}

void CrashWatch::look() {
    if (done_) return;
    if (auto notice = search()) end(notice);
}

void CrashWatch::giveUp() {
    if (done_) return;
    if (auto notice = search()) end(notice);
    end(std::nullopt);
}

void CrashWatch::end(std::optional<CrashNotice> notice) {
    if (done_) return;
    done_ = true;
    result_ = notice;
    MainQueue::post([self = shared_from_this(), notice] {
        MainThread::assertOn();
        self->dropSource();
        self->found_(notice);
    });
}

std::optional<CrashNotice> CrashWatch::finish() {
    MainThread::assertOn();
    std::optional<CrashNotice> result;
    queue().sync([&] {
        if (!done_) {
            done_ = true;
            result_ = search();
        }
        result = result_;
    });
    dropSource();
    return result;
}

void CrashWatch::dropSource() {
    MainThread::assertOn();
    source_.reset();
}

std::optional<CrashNotice> CrashWatch::search() const {
    const Date since = wentAt_.adding(-modifiedSince);
    for (const auto& folder : sources_) {
        for (const auto& entry : CrashReports::entriesOf(folder)) {
            if (!CrashReport::isNamed(entry.name, app_.folder)) continue;
            if (!entry.changed || *entry.changed < since) continue;
            auto report = CrashReports::readReport(entry.path, entry.name);
            if (!report || !CrashNotice::isCrash(*report, app_.folder, app_.bundleID, bundle_, pid_, wentAt_)) continue;
            return CrashNotice{report->crashedAt.value_or(*entry.changed), entry.path};
        }
    }
    return std::nullopt;
}

}  // namespace ulv::marrowick
