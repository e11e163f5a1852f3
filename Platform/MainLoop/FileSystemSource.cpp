// The file-system source over inotify, its descriptor watched on the main loop.
#include "Platform/MainLoop/FileSystemSource.h"

#include "Platform/MainLoop/MainThread.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

namespace ulv {

FileSystemSource::FileSystemSource(std::string folder, std::function<void()> handler)
    : folder_(std::move(folder)), handler_(std::move(handler)) {
    MainThread::assertOn();
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    constexpr uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                              IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(fd, folder_.c_str(), mask) < 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

FileSystemSource::~FileSystemSource() { stop(); }

void FileSystemSource::stop() {
    MainThread::assertOn();
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileSystemSource::readEvents() {
    // Only that something changed matters to callers; the events are drained, not decoded.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (fd_ >= 0 && ::read(fd_, buffer, sizeof buffer) > 0) any = true;
    if (!any || fd_ < 0) return;
    // A copy: the handler may destroy this source.
    auto handler = handler_;
    if (handler) handler();
}

}  // namespace ulv
