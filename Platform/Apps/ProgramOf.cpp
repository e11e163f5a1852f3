// Identifying windows' programs over the X connection: the hints a window carries (_GTK_APPLICATION_ID,
// _KDE_NET_WM_DESKTOP_FILE, WM_CLASS) with its process's bundle and executable.
#include "Platform/Apps/ProgramOf.h"

#include "Platform/Desktop/WindowReader.h"
#include "Platform/Processes/Processes.h"
#include "Platform/X11/Property.h"

#include <algorithm>
#include <unistd.h>

namespace ulv::AppIdentities {

namespace {

struct Asked {
    std::optional<xcb_get_property_cookie_t> gtk, kde, wmClass;
};

constexpr std::uint32_t longestHint = 1024;  // in 32-bit units

xcb_get_property_cookie_t ask(X11::Connection& x, std::uint32_t window, xcb_atom_t property) {
    return xcb_get_property(x.raw(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longestHint);
}

Asked askHints(X11::Connection& x, std::uint32_t window, X11::Deadline deadline) {
    Asked asked;
    if (auto atom = x.intern("_GTK_APPLICATION_ID", deadline)) asked.gtk = ask(x, window, *atom);
    if (auto atom = x.intern("_KDE_NET_WM_DESKTOP_FILE", deadline)) asked.kde = ask(x, window, *atom);
    asked.wmClass = ask(x, window, x.atom(X11::Atom::WM_CLASS));
    return asked;
}

std::optional<std::string> textIn(X11::Connection& x, std::optional<xcb_get_property_cookie_t> cookie,
                                  X11::Deadline deadline) {
    if (!cookie) return std::nullopt;
    auto reply = x.reply<xcb_get_property_reply_t>(*cookie, deadline);
    const auto bytes = X11::bytes(reply.get());
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string text(*bytes);
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.empty()) return std::nullopt;
    return text;
}

void readHints(X11::Connection& x, const Asked& asked, X11::Deadline deadline, IdentitySources& into) {
    into.gtkApplicationID = textIn(x, asked.gtk, deadline);
    into.kdeDesktopFile = textIn(x, asked.kde, deadline);
    if (!asked.wmClass) return;
    // Two texts, each ended by a NUL: the instance, then the class.
    auto reply = x.reply<xcb_get_property_reply_t>(*asked.wmClass, deadline);
    const auto bytes = X11::bytes(reply.get());
    if (!bytes) return;
    const std::string_view all = *bytes;
    const auto nul = all.find('\0');
    const std::string_view instance = all.substr(0, nul);
    if (!instance.empty()) into.wmInstance = std::string(instance);
    if (nul == std::string_view::npos) return;
    std::string_view rest = all.substr(nul + 1);
    rest = rest.substr(0, rest.find('\0'));
    if (!rest.empty()) into.wmClass = std::string(rest);
}

void readProcess(std::int32_t pid, IdentitySources& into) {
    if (pid <= 0) return;
    auto app = Processes::runningApp(pid);
    if (!app || app->terminated) return;
    into.bundleID = app->bundleIdentifier;
    if (!app->executable.empty()) into.executable = app->executable.string();
}

}  // namespace

IdentitySources sourcesOf(X11::Connection& x, std::uint32_t window, X11::Deadline deadline) {
    IdentitySources sources;
    readHints(x, askHints(x, window, deadline), deadline, sources);
    return sources;
}

std::vector<std::optional<AppIdentity>> of(X11::Connection& x, const std::vector<WindowOf>& windows,
                                           X11::Deadline deadline) {
    std::vector<Asked> asked(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].window) asked[i] = askHints(x, *windows[i].window, deadline);
    xcb_flush(x.raw());
    const auto catalogue = AppCatalogue::current();
    std::vector<std::optional<AppIdentity>> found(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        IdentitySources sources;
        readHints(x, asked[i], deadline, sources);
        readProcess(windows[i].pid, sources);
        // A process that is gone leaves its window's hints without a program to run them.
        if (!sources.bundleID && !sources.executable) continue;
        found[i] = identify(sources, *catalogue);
    }
    return found;
}

std::optional<AppIdentity> of(std::optional<std::uint32_t> window, std::int32_t pid, double timeout) {
    auto x = window ? X11::Connection::shared() : nullptr;
    if (!x) {
        IdentitySources sources;
        readProcess(pid, sources);
        if (!sources.bundleID && !sources.executable) return std::nullopt;
        return identify(sources, *AppCatalogue::current());
    }
    return of(*x, {WindowOf{window, pid}}, X11::Deadline::after(timeout)).front();
}

std::vector<Running> runningAs(const AppIdentity& identity, double timeout) {
    return runningAsRead(identity, timeout).value_or(std::vector<Running>{});
}

std::optional<std::vector<Running>> runningAsRead(const AppIdentity& identity, double timeout) {
    std::vector<Running> found;
    if (identity.kind == AppIdentity::Kind::bundle) {
        for (const Processes::RunningApp& app : Processes::runningApps())
            if (!app.terminated && app.bundleIdentifier == identity.value)
                found.push_back(Running{app.identity.pid, app.launchDate});
        return found;
    }
    auto x = X11::Connection::shared();
    if (!x) return found;
    const auto deadline = X11::Deadline::after(timeout);
    const auto clients = WindowReader::clientsFrontToBack(*x, deadline);
    if (!clients) return std::nullopt;
    const auto pids = WindowReader::pids(*x, *clients, deadline);
    std::vector<WindowOf> windows;
    for (std::size_t i = 0; i < clients->size(); ++i)
        if (pids[i]) windows.push_back(WindowOf{(*clients)[i], *pids[i]});
    const auto identities = of(*x, windows, deadline);
    if (deadline.passed()) return std::nullopt;
    const uid_t me = ::getuid();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (identities[i] != identity) continue;
        const std::int32_t pid = windows[i].pid;
        if (std::any_of(found.begin(), found.end(), [&](const Running& r) { return r.pid == pid; })) continue;
        auto app = Processes::runningApp(pid);
        if (!app || app->terminated || app->uid != me) continue;
        found.push_back(Running{pid, app->launchDate});
    }
    std::sort(found.begin(), found.end(), [](const Running& a, const Running& b) { return a.pid < b.pid; });
    return found;
}

}  // namespace ulv::AppIdentities
