// Fuzzes the filling of an app's submenu in the hub's status menu from the menu the app sent over the
// link (any property list): every level filled, no title taken as a mnemonic or a shortcut column, every
// indent within its bounds, and each choice sent back with a path the snapshot resolves to its title.
#include "CommonCore/Desktop/MenuSnapshot.h"
#include "MarrowickKit/StatusMenu/AppMenu.h"
#include "Platform/PropertyList/PropertyList.h"

#include <QApplication>
#include <QMenu>

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace ulv;
using namespace ulv::marrowick;

namespace {

QApplication& application() {
    static int argc = 3;
    static char arg0[] = "fuzz", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void walk(QMenu& menu) {
    for (QAction* item : menu.actions()) {
        if (item->text().contains(u'\t')) std::abort();
        const int indent = AppMenu::indentOf(*item);
        if (indent < 0 || indent > MenuSnapshot::mostIndent) std::abort();
        if (QMenu* sub = item->menu()) walk(*sub);
        else if (!item->isSeparator()) item->trigger();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    application();
    const auto value = PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value) return 0;
    const auto snapshot = MenuSnapshot::fromPlist(&*value);
    if (!snapshot) return 0;
    ManagedApp app{"Dulmere", "com.quembly.fennic.dev", "Fennic", {}, std::nullopt, false};
    HubMenu::Source source;
    source.status = [&](const ManagedApp&) {
        AppStatus status;
        status.isInstalled = status.isRunning = true;
        status.menu = snapshot;
        return status;
    };
    source.choose = [&](const ManagedApp&, const std::vector<std::int64_t>& path, const std::string& title) {
        const auto chosen = snapshot->item(path);
        if (!chosen || chosen->title != title) std::abort();
    };
    QMenu menu;
    AppMenu filler(app, source, menu);
    filler.rebuild();
    walk(menu);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
