// Between GIO's desktop app info and the suite's entries: owned GObject references and the reading
// of one entry, for this module's sources only.
#pragma once

#include "Platform/Apps/DesktopEntry.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace ulv::Gio {

struct Unref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

struct Free {
    void operator()(gpointer p) const { g_free(p); }
};
using Text = std::unique_ptr<gchar, Free>;

// The entry GIO loaded, in the suite's terms.
DesktopEntry read(GDesktopAppInfo* info);

// The loaded entry with this ID, as the folders' precedence has it.
Owned<GDesktopAppInfo> load(const std::string& id);

}  // namespace ulv::Gio
