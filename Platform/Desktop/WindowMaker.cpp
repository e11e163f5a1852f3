// Asking the resource extension for the pid of a window's client.
#include "Platform/Desktop/WindowMaker.h"

#include "Platform/Desktop/XConnection.h"

#include <xcb/res.h>

namespace ulv::WindowMaker {

std::optional<std::int32_t> pidOf(std::uint32_t window) {
    auto x = X11::Connection::shared();
    if (!x || !x->hasResources()) return std::nullopt;
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto reply = x->reply<xcb_res_query_client_ids_reply_t>(xcb_res_query_client_ids(x->raw(), 1, &spec),
                                                            X11::Deadline::after(X11::defaultTimeout()));
    if (!reply) return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 4) continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid != 0 && pid <= 0x7FFFFFFFu) return static_cast<std::int32_t>(pid);
    }
    return std::nullopt;
}

}  // namespace ulv::WindowMaker
