// Asking the server through the shared connection: the compositing selection's owner, and the bell.
// The owner's changes come as the fixes extension's selection notices, on a connection of the watch's
// own: the shared one's events are nobody's.
#include "Platform/Ui/Screen.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/X11/Connection.h"

#include <QSocketNotifier>

#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::UiScreen {

namespace {

// The screen the shared connection's root belongs to: compositing managers own
// _NET_WM_CM_S<screen>, so its name depends on the screen and stands outside the atom table.
int screenNumber() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    std::string text(display);
    auto dot = text.rfind('.');
    auto colon = text.rfind(':');
    if (dot == std::string::npos || colon == std::string::npos || dot < colon) return 0;
    try {
        return std::max(0, std::stoi(text.substr(dot + 1)));
    } catch (...) {
        return 0;
    }
}

std::optional<xcb_atom_t> selection(X11::Connection& x, X11::Deadline deadline) {
    auto atom = x.intern("_NET_WM_CM_S" + std::to_string(screenNumber()), deadline);
    if (!atom || *atom == XCB_ATOM_NONE) return std::nullopt;
    return atom;
}

bool ownedOn(X11::Connection& x, X11::Deadline deadline) {
    const auto atom = selection(x, deadline);
    if (!atom) return false;
    auto owner = x.reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(x.raw(), *atom), deadline);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The one watch of the selection, kept while anyone subscribes. Each notice says who owns it now;
// subscribers hear only when that turns from someone to no one or back (a compositing manager that
// hands over to another changes nothing drawn).
class CompositorWatch : public std::enable_shared_from_this<CompositorWatch> {
public:
    static std::shared_ptr<CompositorWatch> shared() {
        static std::weak_ptr<CompositorWatch> one;
        auto watch = one.lock();
        if (!watch) {
            watch = std::shared_ptr<CompositorWatch>(new CompositorWatch());
            one = watch;
        }
        return watch;
    }

    int add(std::function<void(bool)> changed) {
        subscribers_[++last_] = std::move(changed);
        return last_;
    }
    void remove(int id) { subscribers_.erase(id); }

private:
    CompositorWatch() {
        const auto deadline = X11::Deadline::after(X11::defaultTimeout());
        x_ = X11::Connection::open(deadline);
        if (!x_) return;
        xcb_connection_t* c = x_->raw();
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (fixes == nullptr || !fixes->present) return;
        // The extension answers nothing before a client has said which version it speaks.
        if (!x_->reply<xcb_xfixes_query_version_reply_t>(xcb_xfixes_query_version(c, 1, 0), deadline)) return;
        const auto atom = selection(*x_, deadline);
        if (!atom) return;
        firstEvent_ = fixes->first_event;
        xcb_xfixes_select_selection_input(c, x_->root(), *atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // Asked after selecting, so that no change falls between the answer and the first notice.
        runs_ = ownedOn(*x_, deadline);
        notifier_ = std::make_unique<QSocketNotifier>(x_->fileDescriptor(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
    }

    void read() {
        // A subscriber told of the change may be the last to leave: the watch lasts out this read.
        const auto keep = shared_from_this();
        bool runs = runs_;
        while (auto event = x_->pollEvent()) {
            if ((event->response_type & 0x7F) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) continue;
            const auto* notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get());
            runs = notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notice->owner != XCB_WINDOW_NONE;
        }
        if (x_->broken()) notifier_->setEnabled(false);
        if (runs == runs_) return;
        runs_ = runs;
        // A subscriber may subscribe or leave while told; each one there when the change came hears
        // it, unless it left meanwhile.
        std::vector<int> ids;
        for (const auto& [id, changed] : subscribers_) ids.push_back(id);
        for (int id : ids) {
            const auto found = subscribers_.find(id);
            if (found == subscribers_.end()) continue;
            auto changed = found->second;
            changed(runs);
        }
    }

    std::shared_ptr<X11::Connection> x_;
    std::uint8_t firstEvent_ = 0;
    bool runs_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, std::function<void(bool)>> subscribers_;
    int last_ = 0;
};

}  // namespace

bool compositorRuns() {
    auto x = X11::Connection::shared();
    if (!x) return false;
    return ownedOn(*x, X11::Deadline::after(X11::defaultTimeout()));
}

Subscription onCompositorChange(std::function<void(bool runs)> changed) {
    MainThread::assertOn();
    auto watch = CompositorWatch::shared();
    const int id = watch->add(std::move(changed));
    return Subscription([watch, id] { watch->remove(id); });
}

void bell(double volume) {
    auto x = X11::Connection::shared();
    if (!x) return;
    // The bell's percent is relative to the base volume: -50 rings at half of it.
    const double share = std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0);
    const auto percent = static_cast<std::int8_t>(std::lround((share - 1.0) * 100.0));
    xcb_bell(x->raw(), percent);
    xcb_flush(x->raw());
}

}  // namespace ulv::UiScreen
