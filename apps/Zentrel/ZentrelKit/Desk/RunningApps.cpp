// The table is read whole on its queue after each change heard, and handed over under a lock: the main
// thread takes the newest read, waiting only while a read of a change it has already heard is under
// way. Changes are counted as they are heard, so that however many come during a read, one more read
// follows it and no change is taken for seen before a read began after it; nor by a read the X server
// did not answer in time, which is followed by another.
#include "ZentrelKit/Desk/RunningApps.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Notices/NamespaceWatcher.h"
#include "Platform/Processes/Processes.h"
#include "Platform/X11/Connection.h"
#include "ZentrelKit/Desk/AppWindows.h"

#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace ulv::zentrel {

namespace {

namespace fs = std::filesystem;

// The most the main thread waits for a read of a change it heard: the read's questions to the X server
// have the patience of any question to another app, and walking /proc comes after them.
constexpr auto longestRead = std::chrono::milliseconds(1000);
// How many reads in a row follow one the X server did not answer in time, before only a change heard
// or an ask makes the next.
constexpr int rereadsUnanswered = 2;

std::optional<std::string> resolved(const std::string& path) {
    std::error_code ec;
    auto at = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    return at.string();
}

void addCopy(std::vector<RunningApps::Copy>& copies, const RunningApps::Copy& copy) {
    if (std::none_of(copies.begin(), copies.end(), [&](const RunningApps::Copy& c) { return c.pid == copy.pid; }))
        copies.push_back(copy);
}

}  // namespace

std::map<std::string, std::size_t> RunningApps::entriesByPath(const AppCatalogue& catalogue) {
    std::map<std::string, std::size_t> found;
    const auto& entries = catalogue.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) found.emplace(entries[i].path, i);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto at = resolved(entries[i].path)) found.emplace(*at, i);
    return found;
}

std::shared_ptr<RunningApps> RunningApps::shared() {
    MainThread::assertOn();
    static std::weak_ptr<RunningApps> kept;
    if (auto table = kept.lock()) return table;
    std::shared_ptr<RunningApps> table(new RunningApps([](const Table* before) { return read(before, AppWindows::patience); }));
    kept = table;
    table->watchDesktop();
    // The first read comes after the watch is in force, so that nothing changes unheard after it.
    table->changed();
    return table;
}

std::shared_ptr<RunningApps> RunningApps::over(Reader reader) {
    MainThread::assertOn();
    std::shared_ptr<RunningApps> table(new RunningApps(std::move(reader)));
    table->changed();
    return table;
}

RunningApps::RunningApps(Reader reader)
    : reader_(std::move(reader)), queue_(std::make_unique<SerialQueue>("com.quembly.zentrel.running")) {}

RunningApps::~RunningApps() {
    notifier_.reset();
    suite_.reset();
    queue_->stop();
}

void RunningApps::watchDesktop() {
    suite_ = std::make_unique<BusName::NamespaceWatcher>(std::string(Suite::prefix),
                                                         [this](const std::string&, bool) { changed(); });
    // Opened on the queue, since connecting waits for the server, and read on the main loop from the
    // first time the main thread asks or its loop turns, whichever comes first.
    std::weak_ptr<bool> alive = alive_;
    queue_->async([this, alive, state = state_] {
        auto watch = X11::Connection::open(X11::Deadline::after(AppWindows::patience));
        if (watch) {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(watch->raw(), watch->root(), XCB_CW_EVENT_MASK, &mask);
            (void)watch->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(watch->raw()),
                                                            X11::Deadline::after(AppWindows::patience));
        }
        {
            std::lock_guard held(state->lock);
            state->watch = watch;
        }
        MainQueue::post([this, alive] {
            if (alive.lock()) takeWatch();
        });
    });
}

void RunningApps::takeWatch() {
    if (watch_) return;
    {
        std::lock_guard held(state_->lock);
        watch_ = std::move(state_->watch);
    }
    if (!watch_) return;
    clientList_ = watch_->atom(X11::Atom::_NET_CLIENT_LIST);
    stacking_ = watch_->atom(X11::Atom::_NET_CLIENT_LIST_STACKING);
    activeWindow_ = watch_->atom(X11::Atom::_NET_ACTIVE_WINDOW);
    notifier_ = std::make_unique<QSocketNotifier>(watch_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { hearDesktop(); });
    hearDesktop();
}

void RunningApps::hearDesktop() {
    if (!watch_) return;
    bool heard = false;
    while (auto event = watch_->pollEvent()) {
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        // The window lists are read from the stacking list first, which a window manager may write
        // a moment before its plain client list: a new window is in one as soon as in the other.
        heard = heard || (e->window == watch_->root() &&
                          (e->atom == clientList_ || e->atom == stacking_ || e->atom == activeWindow_));
    }
    if (watch_->broken() && notifier_) notifier_->setEnabled(false);
    if (heard) changed();
}

void RunningApps::changed() {
    std::lock_guard held(state_->lock);
    ++state_->heard;
    readAgain(state_, reader_, *queue_);
}

void RunningApps::readAgain(const std::shared_ptr<State>& state, const Reader& reader, SerialQueue& queue) {
    if (state->readQueued) return;
    state->readQueued = true;
    queue.async([state, reader, &queue] {
        std::shared_ptr<const Table> before;
        std::uint64_t upTo = 0;
        {
            std::lock_guard held(state->lock);
            state->readQueued = false;
            state->reading = true;
            upTo = state->heard;
            before = state->table;
        }
        auto table = std::make_shared<const Table>(reader(before.get()));
        {
            std::lock_guard held(state->lock);
            const bool answered = table->windowsRead;
            state->table = std::move(table);
            state->reading = false;
            state->readUpTo = std::max(state->readUpTo, upTo);
            if (answered) {
                state->answeredUpTo = std::max(state->answeredUpTo, upTo);
                state->unanswered = 0;
            } else if (++state->unanswered <= rereadsUnanswered) {
                readAgain(state, reader, queue);
            }
        }
        state->read.notify_all();
    });
}

bool RunningApps::hearUpToNow(std::chrono::steady_clock::time_point until) {
    // The server sends the watch what it did before this question ahead of the answer; another
    // connection may have been shown a new window while its notice to the watch is still on its way.
    const bool answered =
        watch_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(watch_->raw()), X11::Deadline{until}) != nullptr;
    hearDesktop();
    return answered;
}

RunningApps::Now RunningApps::current(Asked asked) {
    MainThread::assertOn();
    const auto until = std::chrono::steady_clock::now() + longestRead;
    const bool ofNow = asked == Asked::asOfNow;
    bool heardAll = !ofNow;
    // The installed entries are any read's; what runs is only a read's the X server answered.
    const auto seen = [&] { return ofNow ? state_->answeredUpTo : state_->readUpTo; };
    // What the server already sent counts as heard, though the main loop has not turned since; the
    // watch a first read waited for is taken at once, and what it heard meanwhile read too.
    for (int round = 0; round < 2; ++round) {
        takeWatch();
        if (watch_ && !heardAll) heardAll = hearUpToNow(until);
        hearDesktop();
        std::unique_lock held(state_->lock);
        // Reads the X server left unanswered have seen nothing: one more is made for this ask.
        if (seen() < state_->heard && !state_->reading) readAgain(state_, reader_, *queue_);
        state_->read.wait_until(held, until, [&] { return state_->table && seen() >= state_->heard; });
        if (watch_ || !state_->watch) break;
    }
    std::lock_guard held(state_->lock);
    // A table with no watch to ask hears no change but its catalogue's and the suite's.
    const bool told = state_->table && seen() >= state_->heard && (heardAll || !watch_);
    return Now{state_->table, told};
}

std::optional<std::vector<RunningApps::Copy>> RunningApps::copiesOf(const AppIdentity& identity) {
    const auto now = current(Asked::asOfNow);
    if (!now.told) return std::nullopt;
    const auto found = now.table->copies.find(identity.text());
    if (found == now.table->copies.end()) return std::vector<Copy>{};
    std::vector<Copy> living;
    for (const Copy& copy : found->second)
        if (Processes::isSameProcess({copy.pid, copy.startTicks})) living.push_back(copy);
    return living;
}

std::optional<RunningApps::Front> RunningApps::front() {
    const auto table = current(Asked::asOfNow).table;
    if (!table) return std::nullopt;
    return table->front;
}

const DesktopEntry* RunningApps::entryIn(const Table& table, const std::string& path) {
    if (!table.catalogue) return nullptr;
    auto found = table.entryByPath.find(path);
    if (found == table.entryByPath.end())
        if (auto at = resolved(path)) found = table.entryByPath.find(*at);
    if (found == table.entryByPath.end()) return nullptr;
    return &table.catalogue->entries()[found->second];
}

std::optional<DesktopEntry> RunningApps::entryAt(const std::string& path) {
    const auto table = current(Asked::asHeard).table;
    if (!table) return std::nullopt;
    if (const DesktopEntry* entry = entryIn(*table, path)) return *entry;
    return std::nullopt;
}

std::optional<DesktopEntry> RunningApps::entryWithID(const std::string& id) {
    const auto table = current(Asked::asHeard).table;
    if (!table || !table->catalogue) return std::nullopt;
    if (const DesktopEntry* entry = table->catalogue->byID(id)) return *entry;
    return std::nullopt;
}

RunningApps::Table RunningApps::read(const Table* before, double timeout) {
    Table table;
    table.catalogue = AppCatalogue::current();
    table.entryByPath = before && before->catalogue == table.catalogue ? before->entryByPath : entriesByPath(*table.catalogue);

    for (const Processes::RunningApp& app : Processes::runningApps()) {
        if (app.terminated || !app.bundleIdentifier) continue;
        std::optional<std::string> name;
        if (app.bundlePath) name = app.bundlePath->stem().string();
        addCopy(table.copies[AppIdentity::bundle(*app.bundleIdentifier).text()],
                Copy{app.identity.pid, app.identity.startTicks, name});
    }

    auto x = X11::Connection::shared();
    if (x) {
        const auto deadline = X11::Deadline::after(timeout);
        const auto clients = WindowReader::clientsFrontToBack(*x, deadline);
        const auto active = clients ? WindowReader::activeWindow(*x, deadline) : std::nullopt;
        std::vector<xcb_window_t> asked = clients.value_or(std::vector<xcb_window_t>{});
        if (active && std::find(asked.begin(), asked.end(), *active) == asked.end()) asked.push_back(*active);
        const auto pids = WindowReader::pids(*x, asked, deadline);
        std::vector<AppIdentities::WindowOf> windows;
        for (std::size_t i = 0; i < asked.size(); ++i) windows.push_back({asked[i], pids[i].value_or(0)});
        const auto identities = AppIdentities::of(*x, windows, deadline);
        table.windowsRead = clients && !deadline.passed();
        if (table.windowsRead) {
            const uid_t me = ::getuid();
            for (std::size_t i = 0; i < clients->size(); ++i) {
                if (!identities[i] || identities[i]->kind == AppIdentity::Kind::bundle) continue;
                const auto process = Processes::runningApp(windows[i].pid);
                if (!process || process->terminated || process->uid != me) continue;
                addCopy(table.copies[identities[i]->text()], Copy{windows[i].pid, process->identity.startTicks, std::nullopt});
            }
            const auto at = active ? std::find(asked.begin(), asked.end(), *active) - asked.begin() : -1;
            const std::int32_t pid = at >= 0 ? windows[std::size_t(at)].pid : 0;
            if (pid > 0 && pid != ::getpid()) {
                Front front;
                const auto& identity = identities[std::size_t(at)];
                if (identity) front.identity = identity->value;
                if (identity && identity->kind == AppIdentity::Kind::desktopEntry) {
                    if (const DesktopEntry* entry = table.catalogue->byID(identity->value)) {
                        front.name = entry->name;
                        front.path = entry->path;
                    }
                } else if (auto process = Processes::runningApp(pid); process && process->bundlePath) {
                    front.path = process->bundlePath->string();
                    front.name = process->bundlePath->stem().string();
                }
                table.front = front;
            }
        }
    }
    if (!table.windowsRead && before) {
        for (const auto& [text, copies] : before->copies) {
            const auto identity = AppIdentity::fromText(text);
            if (!identity || identity->kind == AppIdentity::Kind::bundle) continue;
            for (const Copy& copy : copies) addCopy(table.copies[text], copy);
        }
        table.front = before->front;
    }
    for (auto& [identity, copies] : table.copies)
        std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.pid < b.pid; });
    return table;
}

}  // namespace ulv::zentrel
