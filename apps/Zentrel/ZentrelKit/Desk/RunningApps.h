// Which apps run now, which one is in front, and the installed desktop entries by their files: a table
// the main thread reads at once, kept current on a queue of its own, so that opening the launcher and
// pressing Return never wait for /proc, the entries' files or a read of every window. The window
// manager's client lists, plain and stacked, and its active window (watched on the root), the suite's
// programs claiming or leaving their names on the session bus, and a change of the launcher's
// catalogue each make a new read; a copy whose process has ended is never answered, whether or not a
// read has seen it go.
#pragma once

#include "Platform/Apps/AppIdentity.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ulv::X11 {
class Connection;
}
namespace ulv::BusName {
class NamespaceWatcher;
}
namespace ulv {
class SerialQueue;
}

namespace ulv::zentrel {

class RunningApps {
public:
    // A running copy of an app: its process, and for one run from a bundle the bundle's name.
    struct Copy {
        std::int32_t pid = 0;
        std::uint64_t startTicks = 0;  // tells the process apart from a later one with its pid
        std::optional<std::string> bundleName;
        friend bool operator==(const Copy&, const Copy&) = default;
    };

    // The app in front, when it is another program's: its identity's text, and the name and the path
    // of its entry or bundle, each when known.
    struct Front {
        std::optional<std::string> identity;
        std::optional<std::string> name;
        std::optional<std::string> path;
        friend bool operator==(const Front&, const Front&) = default;
    };

    struct Table {
        std::shared_ptr<const AppCatalogue> catalogue;
        std::map<std::string, std::size_t> entryByPath;  // an entry's file, as listed and resolved
        std::map<std::string, std::vector<Copy>> copies;  // by identity text, in pid order
        std::optional<Front> front;
        bool windowsRead = false;  // the X server answered; the copies known by windows are its own
    };

    // One read of the desktop, on the table's queue; `before` is the table's newest read, if any.
    using Reader = std::function<Table(const Table* before)>;

    // The table of this program, made and first read at the first ask; it lives while someone holds
    // it. Main thread.
    static std::shared_ptr<RunningApps> shared();
    // A table of its own over `reader`, which watches nothing of the desktop: it reads at once and
    // after each `changed()`. Main thread.
    static std::shared_ptr<RunningApps> over(Reader reader);
    ~RunningApps();
    RunningApps(const RunningApps&) = delete;
    RunningApps& operator=(const RunningApps&) = delete;

    // Main thread, from the table. A change already heard whose read is under way is waited for;
    // nothing else is. Which apps run and which is in front are asked as of now: the watch first
    // hears whatever the X server did before the ask (one round trip on its own connection).
    // None when the table cannot tell: no read of the changes heard has had the X server's answer.
    std::optional<std::vector<Copy>> copiesOf(const AppIdentity& identity);
    std::optional<Front> front();
    std::optional<DesktopEntry> entryAt(const std::string& path);
    std::optional<DesktopEntry> entryWithID(const std::string& id);

    // Something the table shows may have changed (the catalogue did): read again. Main thread.
    void changed();

    // One read of the desktop, any thread; the copies known by windows stay those of `before` when the
    // X server did not answer in time, since a busy server says nothing of what still runs. Such a
    // read is not taken for one of the changes heard before it: the table reads again.
    static Table read(const Table* before, double timeout);
    // Each entry by its file as listed and as resolved, the first in the folders' precedence winning.
    static std::map<std::string, std::size_t> entriesByPath(const AppCatalogue& catalogue);
    // The installed entry a file names: the one the desktop reads from it, as listed or resolved.
    static const DesktopEntry* entryIn(const Table& table, const std::string& path);

private:
    explicit RunningApps(Reader reader);
    void watchDesktop();
    void takeWatch();
    void hearDesktop();
    bool hearUpToNow(std::chrono::steady_clock::time_point until);
    struct Now {
        std::shared_ptr<const Table> table;
        bool told = false;  // a read as the ask needs it has seen every change heard
    };
    enum class Asked { asHeard, asOfNow };
    Now current(Asked asked);
    struct State;
    static void readAgain(const std::shared_ptr<State>& state, const Reader& reader, SerialQueue& queue);

    std::shared_ptr<X11::Connection> watch_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<BusName::NamespaceWatcher> suite_;
    std::uint32_t clientList_ = 0, stacking_ = 0, activeWindow_ = 0;

    // Shared with the queue.
    struct State {
        std::mutex lock;
        std::condition_variable read;
        std::uint64_t heard = 0;      // changes heard, counted on the main thread
        std::uint64_t readUpTo = 0;   // the changes a read has seen
        std::uint64_t answeredUpTo = 0;  // the changes a read the X server answered has seen
        bool readQueued = false;
        bool reading = false;
        int unanswered = 0;           // reads in a row the X server did not answer in time
        std::shared_ptr<const Table> table;
        std::shared_ptr<X11::Connection> watch;  // opened on the queue, until the main thread takes it
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for what the queue hands the main thread
    Reader reader_;
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace ulv::zentrel
