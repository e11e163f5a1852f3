// Pipelined reads of window facts: every request of a batch is sent before the first reply is awaited.
#include "Platform/Desktop/WindowReader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

namespace ulv::WindowReader {

using X11::Atom;
using X11::Connection;
using X11::Deadline;

namespace {

constexpr std::uint32_t longest = 4096;  // in 32-bit units: list and title lengths read at most

xcb_get_property_cookie_t ask(Connection& x, xcb_window_t w, Atom property, xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(x.raw(), 0, w, x.atom(property), type, 0, length);
}

xcb_get_property_cookie_t askStacking(Connection& x) {
    return ask(x, x.root(), Atom::_NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, longest);
}

xcb_get_property_cookie_t askClients(Connection& x) {
    return ask(x, x.root(), Atom::_NET_CLIENT_LIST, XCB_ATOM_WINDOW, longest);
}

xcb_get_property_cookie_t askDesktop(Connection& x) {
    return ask(x, x.root(), Atom::_NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
}

// A stacking order that has not been written yet is no property at all; an empty one is a desktop
// without windows.
std::vector<xcb_window_t> clientsOf(const xcb_get_property_reply_t* stacking, const xcb_get_property_reply_t* mapped) {
    const bool stacked = stacking != nullptr && stacking->type != XCB_NONE;
    return WindowRules::clientsFrontToBack(stacked ? std::optional(X11::cardinals(stacking)) : std::nullopt,
                                           X11::cardinals(mapped));
}

bool contains(const std::vector<xcb_window_t>& windows, xcb_window_t w) {
    return std::find(windows.begin(), windows.end(), w) != windows.end();
}

// The pop-ups among the root's children, front to back: one batch of attribute requests.
std::vector<xcb_window_t> popUpsIn(Connection& x, const xcb_query_tree_reply_t& tree, Deadline deadline) {
    const xcb_window_t* children = xcb_query_tree_children(&tree);
    const int n = xcb_query_tree_children_length(&tree);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(x.raw(), children[i]));
    std::vector<xcb_window_t> popUps;
    for (int i = n - 1; i >= 0; --i) {
        auto a = x.reply<xcb_get_window_attributes_reply_t>(cookies[static_cast<std::size_t>(i)], deadline);
        if (a && Requests::isPopUp(*a)) popUps.push_back(children[i]);
    }
    return popUps;
}

std::vector<WindowType> typesOf(Connection& x, std::span<const std::uint32_t> declared) {
    static constexpr std::pair<Atom, WindowType> known[] = {
        {Atom::_NET_WM_WINDOW_TYPE_DESKTOP, WindowType::desktop},
        {Atom::_NET_WM_WINDOW_TYPE_DOCK, WindowType::dock},
        {Atom::_NET_WM_WINDOW_TYPE_TOOLBAR, WindowType::toolbar},
        {Atom::_NET_WM_WINDOW_TYPE_MENU, WindowType::menu},
        {Atom::_NET_WM_WINDOW_TYPE_UTILITY, WindowType::utility},
        {Atom::_NET_WM_WINDOW_TYPE_SPLASH, WindowType::splash},
        {Atom::_NET_WM_WINDOW_TYPE_DIALOG, WindowType::dialog},
        {Atom::_NET_WM_WINDOW_TYPE_DROPDOWN_MENU, WindowType::dropdownMenu},
        {Atom::_NET_WM_WINDOW_TYPE_POPUP_MENU, WindowType::popupMenu},
        {Atom::_NET_WM_WINDOW_TYPE_TOOLTIP, WindowType::tooltip},
        {Atom::_NET_WM_WINDOW_TYPE_NOTIFICATION, WindowType::notification},
        {Atom::_NET_WM_WINDOW_TYPE_COMBO, WindowType::combo},
        {Atom::_NET_WM_WINDOW_TYPE_DND, WindowType::dnd},
        {Atom::_NET_WM_WINDOW_TYPE_NORMAL, WindowType::normal},
    };
    std::vector<WindowType> types;
    for (xcb_atom_t a : declared)
        for (const auto& [atom, type] : known)
            if (a == x.atom(atom)) types.push_back(type);
    return types;
}

WindowStates statesOf(Connection& x, std::span<const std::uint32_t> set) {
    const auto has = [&](Atom a) { return std::find(set.begin(), set.end(), x.atom(a)) != set.end(); };
    return WindowStates{has(Atom::_NET_WM_STATE_HIDDEN), has(Atom::_NET_WM_STATE_ABOVE),
                        has(Atom::_NET_WM_STATE_FULLSCREEN), has(Atom::_NET_WM_STATE_SKIP_TASKBAR)};
}

// WM_CLASS holds the instance and the class, each ending in a zero; the class names the program.
std::string classOf(std::optional<std::string_view> wmClass) {
    if (!wmClass) return {};
    const std::size_t cut = wmClass->find('\0');
    if (cut == std::string_view::npos) return {};
    std::string_view rest = wmClass->substr(cut + 1);
    if (auto end = rest.find('\0'); end != std::string_view::npos) rest = rest.substr(0, end);
    return WindowRules::titleText(rest, false);
}

// The owners of the windows as the server knows them, in one batch; none where it cannot say.
std::vector<std::optional<std::int32_t>> owners(Connection& x, const std::vector<xcb_window_t>& windows,
                                                Deadline deadline) {
    std::vector<std::optional<std::int32_t>> result(windows.size());
    if (!x.hasResources()) return result;
    std::vector<xcb_res_query_client_ids_cookie_t> asked;
    asked.reserve(windows.size());
    for (xcb_window_t w : windows) asked.push_back(Requests::askOwner(x, w));
    for (std::size_t i = 0; i < windows.size(); ++i)
        result[i] = Requests::ownerIn(x.reply<xcb_res_query_client_ids_reply_t>(asked[i], deadline).get());
    return result;
}

}  // namespace

namespace Requests {

Root askRoot(Connection& x) {
    return Root{askDesktop(x), askStacking(x), askClients(x), xcb_query_tree(x.raw(), x.root())};
}

bool isPopUp(const xcb_get_window_attributes_reply_t& a) {
    return a.override_redirect && a.map_state == XCB_MAP_STATE_VIEWABLE && a._class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

Facts askFacts(Connection& x, xcb_window_t w) {
    return Facts{
        xcb_get_window_attributes(x.raw(), w),
        xcb_get_geometry(x.raw(), w),
        xcb_translate_coordinates(x.raw(), w, x.root(), 0, 0),
        ask(x, w, Atom::_NET_WM_PID, XCB_ATOM_CARDINAL, 1),
        ask(x, w, Atom::_NET_WM_NAME, x.atom(Atom::UTF8_STRING), longest),
        ask(x, w, Atom::WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, longest),
        ask(x, w, Atom::WM_CLASS, XCB_ATOM_STRING, longest),
        ask(x, w, Atom::WM_WINDOW_ROLE, XCB_ATOM_STRING, longest),
        ask(x, w, Atom::_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 64),
        ask(x, w, Atom::_NET_WM_STATE, XCB_ATOM_ATOM, 64),
        ask(x, w, Atom::_NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1),
        ask(x, w, Atom::_NET_WM_WINDOW_OPACITY, XCB_ATOM_CARDINAL, 1),
        ask(x, w, Atom::_NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4),
        // The server's word on the owner cannot be forged by the client, unlike the _NET_WM_PID
        // the client writes itself.
        x.hasResources() ? std::optional(askOwner(x, w)) : std::nullopt,
    };
}

xcb_res_query_client_ids_cookie_t askOwner(Connection& x, xcb_window_t w) {
    xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(x.raw(), 1, &spec);
}

std::optional<std::int32_t> ownerIn(const xcb_res_query_client_ids_reply_t* r) {
    if (r == nullptr) return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4) {
            const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
            if (pid != 0 && pid <= 0x7FFFFFFFu) return static_cast<std::int32_t>(pid);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> pidIn(const xcb_get_property_reply_t* r) {
    auto v = X11::cardinal(r);
    if (!v || *v == 0 || *v > 0x7FFFFFFFu) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

}  // namespace Requests

std::optional<std::vector<xcb_window_t>> clientsFrontToBack(Connection& x, Deadline deadline) {
    const auto stackingAsked = askStacking(x);
    const auto clientsAsked = askClients(x);
    auto stacking = x.reply<xcb_get_property_reply_t>(stackingAsked, deadline);
    auto listed = x.reply<xcb_get_property_reply_t>(clientsAsked, deadline);
    if (!stacking || !listed) return std::nullopt;
    return clientsOf(stacking.get(), listed.get());
}

std::optional<std::uint32_t> currentDesktop(Connection& x, Deadline deadline) {
    return X11::cardinal(x.reply<xcb_get_property_reply_t>(askDesktop(x), deadline).get());
}

std::optional<xcb_window_t> activeWindow(Connection& x, Deadline deadline) {
    auto r = x.reply<xcb_get_property_reply_t>(ask(x, x.root(), Atom::_NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1),
                                               deadline);
    auto w = X11::cardinal(r.get());
    if (!w || *w == XCB_NONE) return std::nullopt;
    return *w;
}

std::optional<Listed> listed(Connection& x, Deadline deadline) {
    const auto asked = Requests::askRoot(x);
    auto stacking = x.reply<xcb_get_property_reply_t>(asked.stacking, deadline);
    auto clientList = x.reply<xcb_get_property_reply_t>(asked.clients, deadline);
    auto tree = x.reply<xcb_query_tree_reply_t>(asked.tree, deadline);
    auto desktop = x.reply<xcb_get_property_reply_t>(asked.desktop, deadline);
    if (!stacking || !clientList || !tree) return std::nullopt;
    const std::vector<xcb_window_t> clients = clientsOf(stacking.get(), clientList.get());
    Listed out{popUpsIn(x, *tree, deadline), X11::cardinal(desktop.get())};
    // Some window managers (icewm) make their frames override-redirect like a menu; such a frame
    // stands for the managed window inside it, which the list has already, and is no pop-up.
    if (!out.windows.empty()) {
        const auto inside = clientsIn(x, out.windows, deadline);
        std::vector<xcb_window_t> popUps;
        for (std::size_t i = 0; i < out.windows.size(); ++i)
            if (!inside[i] || !contains(clients, *inside[i])) popUps.push_back(out.windows[i]);
        out.windows = std::move(popUps);
    }
    out.windows.insert(out.windows.end(), clients.begin(), clients.end());
    return out;
}

std::string commandOf(std::int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::vector<std::optional<std::int32_t>> pids(Connection& x, const std::vector<xcb_window_t>& windows,
                                              Deadline deadline) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) cookies.push_back(ask(x, w, Atom::_NET_WM_PID, XCB_ATOM_CARDINAL, 1));
    std::vector<std::optional<std::int32_t>> result = owners(x, windows, deadline);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto said = x.reply<xcb_get_property_reply_t>(cookies[i], deadline);
        if (!result[i]) result[i] = Requests::pidIn(said.get());
    }
    return result;
}

std::vector<std::optional<WindowFacts>> facts(Connection& x, const std::vector<xcb_window_t>& windows,
                                              Deadline deadline) {
    std::vector<Requests::Facts> asked;
    asked.reserve(windows.size());
    for (xcb_window_t w : windows) asked.push_back(Requests::askFacts(x, w));
    const xcb_atom_t utf8 = x.atom(Atom::UTF8_STRING);
    std::vector<std::optional<WindowFacts>> result(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Requests::Facts& a = asked[i];
        auto attributes = x.reply<xcb_get_window_attributes_reply_t>(a.attributes, deadline);
        auto geometry = x.reply<xcb_get_geometry_reply_t>(a.geometry, deadline);
        auto origin = x.reply<xcb_translate_coordinates_reply_t>(a.origin, deadline);
        auto pid = x.reply<xcb_get_property_reply_t>(a.pid, deadline);
        auto netName = x.reply<xcb_get_property_reply_t>(a.netName, deadline);
        auto wmName = x.reply<xcb_get_property_reply_t>(a.wmName, deadline);
        auto wmClass = x.reply<xcb_get_property_reply_t>(a.wmClass, deadline);
        auto role = x.reply<xcb_get_property_reply_t>(a.role, deadline);
        auto type = x.reply<xcb_get_property_reply_t>(a.type, deadline);
        auto state = x.reply<xcb_get_property_reply_t>(a.state, deadline);
        auto desktop = x.reply<xcb_get_property_reply_t>(a.desktop, deadline);
        auto opacity = x.reply<xcb_get_property_reply_t>(a.opacity, deadline);
        auto extents = x.reply<xcb_get_property_reply_t>(a.extents, deadline);
        X11::Reply<xcb_res_query_client_ids_reply_t> owner;
        if (a.owner) owner = x.reply<xcb_res_query_client_ids_reply_t>(*a.owner, deadline);
        if (!attributes || !geometry || !origin) continue;

        WindowFacts& f = result[i].emplace();
        f.number = windows[i];
        f.pid = Requests::ownerIn(owner.get());
        if (!f.pid) f.pid = Requests::pidIn(pid.get());
        f.overrideRedirect = attributes->override_redirect != 0;
        f.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        f.client = ScreenRect{static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                              static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
        f.types = typesOf(x, X11::cardinals(type.get()));
        f.states = statesOf(x, X11::cardinals(state.get()));
        f.desktop = X11::cardinal(desktop.get());
        f.opacity = X11::cardinal(opacity.get());
        if (auto e = X11::cardinals(extents.get()); e.size() >= 4) f.extents = FrameExtents{e[0], e[1], e[2], e[3]};
        if (auto n = X11::bytes(netName.get())) f.name = WindowRules::titleText(*n, true);
        else if (auto n = X11::bytes(wmName.get())) f.name = WindowRules::titleText(*n, wmName->type == utf8);
        f.ownerName = classOf(X11::bytes(wmClass.get()));
        if (auto r = X11::bytes(role.get())) f.role = WindowRules::titleText(*r, false);
    }

    // A program that names no class is named as the system has it, read once for all its windows.
    std::vector<std::pair<std::int32_t, std::string>> commands;
    for (auto& f : result) {
        if (!f || !f->ownerName.empty() || !f->pid) continue;
        auto known = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.first == *f->pid; });
        if (known == commands.end()) known = commands.insert(commands.end(), {*f->pid, commandOf(*f->pid)});
        f->ownerName = known->second;
    }
    return result;
}

std::optional<xcb_window_t> frameOf(Connection& x, xcb_window_t window, Deadline deadline) {
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        auto tree = x.reply<xcb_query_tree_reply_t>(xcb_query_tree(x.raw(), current), deadline);
        if (!tree) return std::nullopt;
        if (tree->parent == x.root() || tree->parent == XCB_NONE) return current;
        current = tree->parent;
    }
    return std::nullopt;
}

std::vector<std::optional<xcb_window_t>> clientsIn(Connection& x, const std::vector<xcb_window_t>& frames,
                                                   Deadline deadline) {
    std::vector<std::optional<xcb_window_t>> found(frames.size());
    // The windows of the level being searched, each with the frame it lies in.
    std::vector<std::pair<std::size_t, xcb_window_t>> level;
    for (std::size_t i = 0; i < frames.size(); ++i) level.emplace_back(i, frames[i]);
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        // One round trip a level: every window's WM_STATE and children are asked at once.
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const auto& [frame, w] : level) {
            states.push_back(ask(x, w, Atom::WM_STATE, XCB_GET_PROPERTY_TYPE_ANY, 0));
            trees.push_back(xcb_query_tree(x.raw(), w));
        }
        std::vector<std::pair<std::size_t, xcb_window_t>> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            const auto [frame, w] = level[k];
            auto state = x.reply<xcb_get_property_reply_t>(states[k], deadline);
            auto tree = x.reply<xcb_query_tree_reply_t>(trees[k], deadline);
            if (found[frame]) continue;
            if (state && state->type != XCB_NONE) {
                found[frame] = w;
                continue;
            }
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int c = 0; c < xcb_query_tree_children_length(tree.get()); ++c) next.emplace_back(frame, children[c]);
        }
        std::erase_if(next, [&](const auto& entry) { return found[entry.first].has_value(); });
        level = std::move(next);
    }
    return found;
}

std::optional<xcb_window_t> windowAt(Connection& x, std::int32_t rootX, std::int32_t rootY, Deadline deadline) {
    const auto clamp16 = [](std::int32_t v) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
    };
    // The server's own answer to which child of the root holds the point, passing over windows
    // whose shape or input region leaves it out, as a click there would.
    auto at = x.reply<xcb_translate_coordinates_reply_t>(
        xcb_translate_coordinates(x.raw(), x.root(), x.root(), clamp16(rootX), clamp16(rootY)), deadline);
    if (!at || at->child == XCB_NONE) return std::nullopt;
    if (auto client = clientsIn(x, {at->child}, deadline).front()) return client;
    if (deadline.passed()) return std::nullopt;
    // Unmanaged windows (menus, overlays) carry no WM_STATE: the window is itself the answer.
    return at->child;
}

bool managerRuns(Connection& x, Deadline deadline) {
    auto root = x.reply<xcb_get_property_reply_t>(
        ask(x, x.root(), Atom::_NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1), deadline);
    auto check = X11::cardinal(root.get());
    if (!check || *check == XCB_NONE) return false;
    // A manager that went leaves the root's entry behind; its check window is then gone or no
    // longer names itself.
    auto self = x.reply<xcb_get_property_reply_t>(ask(x, *check, Atom::_NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1),
                                                  deadline);
    auto named = X11::cardinal(self.get());
    return named && *named == *check;
}

}  // namespace ulv::WindowReader
