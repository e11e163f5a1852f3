// Writing a window's parts and reading the presses other programs send it, on the shared connection.
#include "Platform/Ui/Parts.h"

#include "Platform/X11/Connection.h"

namespace ulv::Parts {

using X11::Atom;

bool publish(std::uint32_t window, const std::vector<std::string>& identifiers) {
    auto x = X11::Connection::shared();
    if (!x) return false;
    std::string list;
    for (const auto& id : identifiers) {
        list += id;
        list += '\0';
    }
    xcb_change_property(x->raw(), XCB_PROP_MODE_REPLACE, window, x->atom(Atom::_SUITE_PARTS), x->atom(Atom::UTF8_STRING), 8,
                        static_cast<std::uint32_t>(list.size()), list.data());
    xcb_flush(x->raw());
    return true;
}

std::optional<Press> pressIn(const void* event) {
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return std::nullopt;
    const auto* message = static_cast<const xcb_client_message_event_t*>(event);
    auto x = X11::Connection::shared();
    if (!x || message->format != 32 || message->type != x->atom(Atom::_SUITE_PRESS_PART)) return std::nullopt;
    auto name = x->reply<xcb_get_atom_name_reply_t>(xcb_get_atom_name(x->raw(), message->data.data32[0]),
                                                   X11::Deadline::after(X11::defaultTimeout()));
    if (!name) return std::nullopt;
    return Press{message->window,
                 std::string(xcb_get_atom_name_name(name.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())))};
}

}  // namespace ulv::Parts
