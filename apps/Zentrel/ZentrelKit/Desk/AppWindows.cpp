// One pass per question: the client list, then the facts, identities and startup identifiers of every
// client, all asked before the first answer is awaited.
#include "ZentrelKit/Desk/AppWindows.h"

#include "Platform/Apps/ProgramOf.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Processes/Processes.h"
#include "Platform/X11/Property.h"
#include "ZentrelCore/Menus/NewWindowRule.h"

namespace ulv::zentrel::AppWindows {

namespace {

std::optional<std::string> textOf(X11::Connection& x, xcb_get_property_cookie_t cookie, X11::Deadline deadline) {
    auto reply = x.reply<xcb_get_property_reply_t>(cookie, deadline);
    const auto bytes = X11::bytes(reply.get());
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string text(*bytes);
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace

std::optional<std::vector<Window>> of(const RunningApp& app, double timeout) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    const auto deadline = X11::Deadline::after(timeout);
    const auto clients = WindowReader::clientsFrontToBack(*x, deadline);
    if (!clients) return std::nullopt;
    std::vector<xcb_get_property_cookie_t> startups;
    if (app.startupID) {
        if (auto atom = x->intern("_NET_STARTUP_ID", deadline)) {
            for (xcb_window_t w : *clients)
                startups.push_back(xcb_get_property(x->raw(), 0, w, *atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
            xcb_flush(x->raw());
        }
    }
    const auto facts = WindowReader::facts(*x, *clients, deadline);
    std::vector<AppIdentities::WindowOf> owners;
    for (std::size_t i = 0; i < clients->size(); ++i)
        owners.push_back({(*clients)[i], facts[i] && facts[i]->pid ? *facts[i]->pid : 0});
    const auto identities = AppIdentities::of(*x, owners, deadline);
    if (deadline.passed()) return std::nullopt;

    std::vector<Window> found;
    for (std::size_t i = 0; i < clients->size(); ++i) {
        if (!facts[i]) continue;
        bool mine = identities[i] == app.identity;
        if (!mine && i < startups.size()) mine = textOf(*x, startups[i], deadline) == app.startupID;
        if (!mine) continue;
        found.push_back(Window{AXUIElement::window(owners[i].pid, (*clients)[i]), *facts[i]});
    }
    return found;
}

std::optional<std::uint32_t> desktopInView(double timeout) {
    auto x = X11::Connection::shared();
    if (!x) return std::nullopt;
    return WindowReader::currentDesktop(*x, X11::Deadline::after(timeout));
}

bool isHere(const WindowFacts& window, std::optional<std::uint32_t> inView) {
    if (!window.desktop || !inView || *window.desktop == WindowRules::allDesktops) return true;
    return *window.desktop == *inView;
}

bool isOrdinary(const WindowFacts& window) {
    const WindowType first = window.types.empty() ? WindowType::normal : window.types.front();
    return WindowKind::isOrdinary(first == WindowType::normal, first == WindowType::dialog, false,
                                  window.states.hidden, true);
}

std::optional<std::vector<Window>> ordinaryHere(const RunningApp& app, double timeout) {
    auto all = of(app, timeout);
    if (!all) return std::nullopt;
    const auto inView = desktopInView(timeout);
    std::vector<Window> kept;
    for (Window& w : *all)
        if (isOrdinary(w.facts) && isHere(w.facts, inView)) kept.push_back(std::move(w));
    return kept;
}

Listed listed(const RunningApp& app, double timeout) {
    Listed result;
    const auto all = of(app, timeout);
    if (!all) return result;
    const auto inView = desktopInView(timeout);
    for (const Window& w : *all) {
        const ScreenRect frame = WindowRules::frame(w.facts.client, w.facts.extents);
        const auto layer = WindowRules::layer(w.facts.types, w.facts.states, w.facts.overrideRedirect);
        if (!Elsewhere::counts(layer, WindowRules::alpha(w.facts.opacity), frame.width, frame.height)) continue;
        result.listed.insert(w.facts.number);
        if (!isHere(w.facts, inView)) result.onAnotherDesktop.insert(w.facts.number);
    }
    return result;
}

bool spawnedRuns(const RunningApp& app) {
    if (app.spawned <= 0) return false;
    const auto process = Processes::runningApp(app.spawned);
    return process && !process->terminated;
}

}  // namespace ulv::zentrel::AppWindows
