// A small X client of the test's own, apart from the suite's X layer, so that what a test checks of
// that layer is never checked with the layer itself.
#include "TestSupportKit/XClient.h"

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace ulv::test {

XClient::XClient() : c_(xcb_connect(nullptr, nullptr)) {
    if (connected()) root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
}

XClient::~XClient() { xcb_disconnect(c_); }

bool XClient::connected() const { return !xcb_connection_has_error(c_); }

std::uint32_t XClient::intern(std::string_view name) {
    auto* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const std::uint32_t found = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return found;
}

bool XClient::sync() {
    auto* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    std::free(reply);
    return reply != nullptr;
}

bool XClient::holdServer() {
    xcb_grab_server(c_);
    return sync();
}

bool XClient::releaseServer() {
    xcb_ungrab_server(c_);
    return sync();
}

bool XClient::managerRuns() {
    if (!connected()) return false;
    const std::uint32_t check = intern("_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_NONE) return false;
    auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = p && xcb_get_property_value_length(p) == 4;
    std::free(p);
    return runs;
}

std::optional<std::uint32_t> XClient::windowOf(pid_t pid) {
    if (!connected()) return std::nullopt;
    const std::uint32_t list = intern("_NET_CLIENT_LIST");
    const std::uint32_t wmPid = intern("_NET_WM_PID");
    if (list == XCB_NONE || wmPid == XCB_NONE) return std::nullopt;
    auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (!p) return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(p));
    const int count = xcb_get_property_value_length(p) / 4;
    std::vector<xcb_get_property_cookie_t> asked;
    for (int i = 0; i < count; ++i) asked.push_back(xcb_get_property(c_, 0, windows[i], wmPid, XCB_ATOM_CARDINAL, 0, 1));
    std::optional<std::uint32_t> found;
    for (int i = 0; i < count; ++i) {
        auto* owner = xcb_get_property_reply(c_, asked[static_cast<std::size_t>(i)], nullptr);
        if (owner && xcb_get_property_value_length(owner) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(owner)) == static_cast<std::uint32_t>(pid))
            found = windows[i];
        std::free(owner);
    }
    std::free(p);
    return found;
}

bool XClient::hasProperty(std::uint32_t window, std::string_view name) {
    if (!connected()) return false;
    const std::uint32_t named = intern(name);
    if (named == XCB_NONE) return false;
    auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, named, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool has = p && p->type != XCB_NONE;
    std::free(p);
    return has;
}

std::optional<pid_t> XClient::pidOf(std::uint32_t window) {
    if (!connected()) return std::nullopt;
    const std::uint32_t wmPid = intern("_NET_WM_PID");
    if (wmPid == XCB_NONE) return std::nullopt;
    auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<pid_t> pid;
    if (p && p->format == 32 && xcb_get_property_value_length(p) == 4)
        pid = static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(p)));
    std::free(p);
    return pid;
}

std::vector<std::uint32_t> XClient::children(std::uint32_t window) {
    std::vector<std::uint32_t> found;
    if (!connected()) return found;
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
    if (!tree) return found;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    found.assign(kids, kids + xcb_query_tree_children_length(tree));
    std::free(tree);
    return found;
}

bool XClient::embeds(pid_t host, pid_t inner) { return embedded(host, inner).has_value(); }

std::optional<std::uint32_t> XClient::embedded(pid_t host, pid_t inner) {
    // Every window under the root, each followed later by its own descendants.
    std::vector<std::uint32_t> all{root_};
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::uint32_t child : children(all[i])) all.push_back(child);
    for (std::uint32_t w : all) {
        if (pidOf(w) != host) continue;
        std::vector<std::uint32_t> below = children(w);
        for (std::size_t i = 0; i < below.size(); ++i) {
            if (pidOf(below[i]) == inner) return below[i];
            for (std::uint32_t child : children(below[i])) below.push_back(child);
        }
    }
    return std::nullopt;
}

std::optional<std::array<int, 4>> XClient::rootGeometry(std::uint32_t window) {
    if (!connected()) return std::nullopt;
    auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    if (!g) return std::nullopt;
    const std::array<int, 2> size{g->width, g->height};
    std::free(g);
    auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    if (!t) return std::nullopt;
    const std::array<int, 4> geometry{t->dst_x, t->dst_y, size[0], size[1]};
    std::free(t);
    return geometry;
}

bool XClient::frameMapped(std::uint32_t window) {
    const auto frame = frameOf(window);
    if (!frame) return false;
    auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, *frame), nullptr);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return mapped;
}

std::optional<std::uint32_t> XClient::frameOf(std::uint32_t window) {
    if (!connected()) return std::nullopt;
    std::uint32_t w = window;
    for (int depth = 0; depth < 16; ++depth) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
        if (!tree) return std::nullopt;
        const bool top = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (top) return w;
        w = parent;
    }
    return std::nullopt;
}

std::optional<std::array<int, 4>> XClient::frameGeometry(std::uint32_t window) {
    const auto frame = frameOf(window);
    if (!frame) return std::nullopt;
    auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, *frame), nullptr);
    std::optional<std::array<int, 4>> geometry;
    if (g) geometry = std::array<int, 4>{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
    std::free(g);
    return geometry;
}

std::optional<std::pair<int, int>> XClient::frameCorner(std::uint32_t window) {
    const auto g = frameGeometry(window);
    if (!g) return std::nullopt;
    return std::pair<int, int>((*g)[0], (*g)[1]);
}

std::optional<std::pair<int, int>> XClient::frameSize(std::uint32_t window) {
    const auto g = frameGeometry(window);
    if (!g) return std::nullopt;
    return std::pair<int, int>((*g)[2], (*g)[3]);
}

std::optional<std::vector<std::uint32_t>> XClient::clientsOf(pid_t pid) {
    if (!connected()) return std::nullopt;
    xcb_res_client_id_spec_t every{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto* r = xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &every), nullptr);
    if (!r) return std::nullopt;
    std::vector<std::uint32_t> clients;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r); it.rem > 0; xcb_res_client_id_value_next(&it))
        if (xcb_res_client_id_value_value_length(it.data) == 1 &&
            *xcb_res_client_id_value_value(it.data) == static_cast<std::uint32_t>(pid))
            clients.push_back(it.data->spec.client);
    std::free(r);
    return clients;
}

std::optional<int> XClient::connectionsOf(pid_t pid) {
    auto clients = clientsOf(pid);
    if (!clients) return std::nullopt;
    return static_cast<int>(clients->size());
}

std::optional<int> XClient::pixmapsOf(pid_t pid) { return resourcesOf(pid, "PIXMAP"); }

std::optional<int> XClient::resourcesOf(pid_t pid, std::string_view type) {
    auto clients = clientsOf(pid);
    if (!clients) return std::nullopt;
    const std::uint32_t wanted = intern(type);
    int count = 0;
    for (std::uint32_t client : *clients) {
        auto* r = xcb_res_query_client_resources_reply(c_, xcb_res_query_client_resources(c_, client), nullptr);
        if (!r) return std::nullopt;
        for (auto it = xcb_res_query_client_resources_types_iterator(r); it.rem > 0; xcb_res_type_next(&it))
            if (it.data->resource_type == wanted) count += static_cast<int>(it.data->count);
        std::free(r);
    }
    return count;
}

std::optional<std::uint8_t> XClient::keycode(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* map = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
    if (!map) return std::nullopt;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    std::optional<std::uint8_t> found;
    for (int level = 0; level < 2 && !found; ++level)
        for (int k = 0; k < count && !found; ++k)
            if (syms[k * map->keysyms_per_keycode + level] == keysym)
                found = static_cast<std::uint8_t>(setup->min_keycode + k);
    std::free(map);
    return found;
}

void XClient::down(std::uint32_t keysym) { fake(XCB_KEY_PRESS, keysym); }
void XClient::up(std::uint32_t keysym) { fake(XCB_KEY_RELEASE, keysym); }

void XClient::type(const std::vector<std::uint32_t>& keysyms) {
    for (auto k : keysyms) down(k);
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) up(*it);
}

std::uint16_t XClient::modifierState() {
    auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
    std::uint16_t mask = reply ? reply->mask : 0;
    std::free(reply);
    return mask;
}

bool XClient::keyboardIsTaken() {
    auto* reply = xcb_grab_keyboard_reply(
        c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    const bool mine = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (mine) {
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        sync();
    }
    return taken;
}

bool XClient::tryGrabKeyboard() {
    auto* reply = xcb_grab_keyboard_reply(
        c_, xcb_grab_keyboard(c_, 1, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return taken;
}

bool XClient::holdKeyboard() {
    auto* reply = xcb_grab_keyboard_reply(
        c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return held;
}

int XClient::tryGrabKey(std::uint8_t keycode, std::uint16_t modifiers) {
    auto* error = xcb_request_check(
        c_, xcb_grab_key_checked(c_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const int code = error ? error->error_code : 0;
    std::free(error);
    if (code == 0) {
        // Given back before anyone else tries: the next grab of the combination must find it free.
        xcb_ungrab_key(c_, keycode, root_, modifiers);
        sync();
    }
    return code;
}

int XClient::tryGrabPointer() {
    auto* r = xcb_grab_pointer_reply(c_, xcb_grab_pointer(c_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                     nullptr);
    if (!r) return -1;
    const int status = r->status;
    std::free(r);
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        sync();
    }
    return status;
}

int XClient::tryGrabButton(std::uint8_t button, std::uint16_t modifiers) {
    auto* error = xcb_request_check(c_, xcb_grab_button_checked(c_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                                                XCB_NONE, button, modifiers));
    const int code = error ? error->error_code : 0;
    std::free(error);
    if (code == 0) {
        xcb_ungrab_button(c_, button, root_, modifiers);
        sync();
    }
    return code;
}

bool XClient::holdKeyWithAnyModifiers(std::uint8_t keycode) { return holdKey(keycode, XCB_MOD_MASK_ANY); }

bool XClient::holdKey(std::uint8_t keycode, std::uint16_t modifiers) {
    if (!connected()) return false;
    auto* error = xcb_request_check(
        c_, xcb_grab_key_checked(c_, 1, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool held = error == nullptr;
    std::free(error);
    return held;
}

bool XClient::canGrabKey(std::uint32_t keysym, std::uint16_t modifiers) {
    auto code = keycode(keysym);
    return code && tryGrabKey(*code, modifiers) == 0;
}

void XClient::fake(std::uint8_t type, std::uint32_t keysym) {
    auto code = keycode(keysym);
    if (!code) return;
    xcb_test_fake_input(c_, type, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

bool managerRuns() { return XClient().managerRuns(); }

std::string windowManager() {
    const char* named = std::getenv("ULV_WINDOW_MANAGER");
    return named && *named ? std::string(named) : std::string("openbox");
}

bool keepsWindowsOnScreen() { return windowManager() == "icewm"; }

}  // namespace ulv::test
