// The practice window every tool's tour may ask the hub for: one small window that belongs to no real
// app, opened for the app whose tour asks last, answered with its window number, and closed when that
// app asks or ends. Only a process of one of the suite's apps may ask. Main thread only.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {
class NoticePosters;
}

namespace ulv::marrowick {

// What the practice window shows: a few shapes to act on and a line that says the user's own windows
// are safe.
class PracticeView : public QWidget {
public:
    using QWidget::QWidget;
    static constexpr const char* line = "Try it here. Your own windows stay untouched.";

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TourPractice {
public:
    struct Seams {
        // Observes a distributed notice by name, from any poster, for as long as what it gives is kept.
        std::function<Subscription(const std::string& name, NotificationCenter::Handler)> hear;
        // Posts a distributed notice with no object, delivered at once.
        std::function<void(const std::string& name, const Plist::Dictionary& userInfo)> post;
        // Calls `then` on the main thread with none when the poster (the bus's sender of the notice) may
        // ask, else why not; never when the notice is dropped unweighed.
        std::function<void(const std::optional<std::string>& sender,
                           std::function<void(const std::optional<std::string>& problem)> then)>
            weigh;
        // Calls `ended` on the main thread once the process ends, unless what it gives goes first.
        std::function<Subscription(std::int32_t pid, std::function<void()> ended)> watchEnd;
        std::function<void(const LogMessage&)> say;

        // The session bus, the suite's peer check (a process running from a bundle of one of the suite's
        // apps, of this user and, where this program is sealed, sealed as ours), pidfds and the log.
        static Seams live();
    };

    static constexpr int width = 380;
    static constexpr int height = 250;
    static constexpr const char* title = "Practice Window";

    // `hub`: the bundle identifier the channels are named after, the hub of this program's flavor.
    TourPractice(Seams seams, std::string hub);
    ~TourPractice();
    TourPractice(const TourPractice&) = delete;
    TourPractice& operator=(const TourPractice&) = delete;

    // Starts listening for requests and closes; once, at launch.
    void listen();

    QWidget* window() const { return window_.data(); }
    std::optional<std::int32_t> owner() const { return owner_; }
    // The window's number as the tours know windows: its X window id.
    static std::uint32_t numberOf(QWidget& window);
    // The process a request or close names under "pid": a whole number above 0 that fits a pid.
    static std::optional<std::int32_t> requestedPid(const std::optional<Plist>& userInfo);

private:
    void asked(const Notification& notice);
    void closeAsked(const Notification& notice);
    void practiceFor(std::int32_t pid);
    void close();

    Seams seams_;
    std::string hub_;
    std::vector<Subscription> hearing_;
    QPointer<QWidget> window_;
    std::optional<std::int32_t> owner_;
    Subscription ownerEnd_;
    WeakSelf<TourPractice> self_{this};
};

}  // namespace ulv::marrowick
