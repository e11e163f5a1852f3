// The hub window as its own program, run from a bundle of the flavor the test gives it: over the
// in-memory hub, with one app in each state a row can show, it shows the window (its main or its
// Advanced page), an app's info popover, or the status menu with an app's submenu open, paints that
// frame and flushes it to the X server, then says where the parts it shows stand on screen as one
// line, and stays until its input ends. A picture taken after the line shows those parts while the
// window stands where the line says; the window manager may still move it, so each "say" on its input
// paints the frame again and says where the parts stand then.
#include "CommonCore/State/MemoryStore.h"
#include "CommonCore/State/SuiteStateMemory.h"
#include "CommonKit/Link/MemoryLink.h"
#include "CommonKit/Ui/HoverButton.h"
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/HubWindow/HubWindowController.h"
#include "MarrowickKit/HubWindow/RowParts.h"
#include "MarrowickKit/Seams/MemorySeams.h"
#include "MarrowickKit/StatusMenu/HubStatusMenu.h"
#include "MarrowickKit/StatusMenu/NoteStyle.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupportKit/PaintedFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace ulv;
using namespace ulv::marrowick;

namespace {

nlohmann::json rectOf(const QWidget* view) {
    if (!view || !view->isVisible()) return nullptr;
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    return {at.x(), at.y(), view->width(), view->height()};
}

const ManagedApp& appOf(Suite::App which) {
    for (const auto& app : Catalogue::apps())
        if (app.name == Suite::name(which)) return app;
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "main";

    auto workspace = std::make_shared<MemoryWorkspace>();
    auto messenger = std::make_shared<MemoryMessenger>();
    auto said = std::make_shared<MemoryStatusReader>();
    auto clock = std::make_shared<MemoryClock>();
    auto link = MemoryLink::make();
    MemoryCrashSearches searches;
    MemoryNeighbours neighbours;
    MemoryStore store;
    SuiteStateMemory shared;
    HubSettings settings{store, SuiteStateFile(shared), Suite::hub()};
    settings.setIconsHidden(false);
    auto made = neighbours.neighbours();
    made.hubMenu = [](HubMenu::Source source) {
        return std::make_unique<HubStatusMenu>(std::move(source), [](const LogMessage&) {});
    };
    // Dulmere's own menu, as it answers "menu".
    MenuSnapshot::Item more{.title = "Boards"};
    more.items = std::vector<MenuSnapshot::Item>{{.title = "New Board"}, {.title = "Show All"}};
    const MenuSnapshot dulmereMenu({{.title = "Roll Up Front Window", .key = "w"}, more, MenuSnapshot::Item::separatorItem(),
                                    {.title = "Settings\u2026"}, {.title = "Quit"}});
    const auto speaks = [&](Suite::App which, bool installed) {
        const auto& app = appOf(which);
        if (installed) workspace->locations[app.bundleID] = "/Applications/Ulvastra Apps/" + app.name + ".app";
        const Plist::Dictionary menu{{std::string(ControlProtocol::Menu::items), dulmereMenu.plist()}};
        link->receiver(app.bundleID)->start([which, menu](const SuiteCommand& command) {
            if (which == Suite::App::fennic && command.word == "menu") return SuiteReply(menu);
            return SuiteReply(Plist::Dictionary{});
        });
        said->statuses[app.bundleID] = {{std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version)},
                                        {std::string(ControlProtocol::Key::enabled), Plist(true)}};
    };
    // Tamsory not installed but carried (faint, Install offered); Dulmere on, with an update ready;
    // Quistel off; Brellide crashed; Kestley being installed.
    neighbours.carried[Suite::App::gorrish] = "/carried/Tamsory.app";
    neighbours.carried[Suite::App::kestley] = "/carried/Kestley.app";
    speaks(Suite::App::fennic, true);
    speaks(Suite::App::orrelan, true);
    speaks(Suite::App::zentrel, true);
    workspace->run({40, appOf(Suite::App::fennic).bundleID, workspace->locations[appOf(Suite::App::fennic).bundleID]});
    HubServices services{workspace, messenger, link->sender(), said, clock, [](const LogMessage&) {}};
    Apps apps(services, settings, made, searches.factory(), Apps::Options{});
    apps.startUp();
    apps.goings().crashes[appOf(Suite::App::zentrel).bundleID] = CrashNotice{clock->now(), "/nowhere.ips"};
    apps.install(appOf(Suite::App::kestley), [](std::optional<std::string>) {});
    HubWindowParts parts;
    parts.offers = [] {
        return std::vector<SuiteUpdate::Offer>{
            {Suite::App::fennic, *BundleVersion::make("1.2", "40"), *BundleVersion::make("1.3", "41")}};
    };
    HubWindowController window(apps, parts);
    window.show();
    test::runUntil([&] { return window.window()->isVisible() && window.window()->frameGeometry() != window.window()->geometry(); }, 10);
    // The window as it stands after a while open, redrawn by several of its refreshes.
    for (int i = 0; i < 6; ++i) window.refresh();

    std::vector<QWidget*> painted{window.window()};
    nlohmann::json shown;
    shown["accent"] = window.window()->palette().color(QPalette::Highlight).name().toStdString();
    std::unique_ptr<QMenu> menu;
    std::vector<std::unique_ptr<QAction>> items;
    if (mode == "advanced") {
        window.toggleAdvanced();
    } else if (mode == "info") {
        // The popover stands below its button where the window stands once the window manager has
        // placed and activated it: opened earlier, it would be placed by where the window was.
        test::runUntil([&] { return window.window()->isActiveWindow(); }, 10);
        window.infoPressed(window.rows().at(appOf(Suite::App::fennic).bundleID).info);
        test::runUntil([&] { return window.infoPopover() && window.infoPopover()->isVisible(); }, 10);
        painted.push_back(window.infoPopover());
    } else if (mode == "menu") {
        menu = std::make_unique<QMenu>();
        for (QAction* item : apps.statusMenuItems()) {
            items.emplace_back(item);
            menu->addAction(item);
        }
        NoteStyle::apply(*menu);
        menu->popup(QPoint(60, 60));
        test::runUntil([&] { return menu->isVisible(); }, 10);
        // The submenu opens as a person opens it, with the pointer on its item; the test moves it there.
        for (QAction* item : menu->actions()) {
            QMenu* sub = item->menu();
            if (!sub) continue;
            const QRect at = menu->actionGeometry(item);
            shown["submenuItem"] = {menu->mapToGlobal(at.topLeft()).x(), menu->mapToGlobal(at.topLeft()).y(), at.width(), at.height()};
            // Said once the open submenu's frame is on the screen, after the menu shows it.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] {
                QTimer::singleShot(0, sub, [sub] {
                    if (!test::paintAndFlush({sub})) return;
                    std::cout << "submenu " << nlohmann::json{{"rect", rectOf(sub)}, {"items", sub->actions().size()}}.dump()
                              << std::endl;
                });
            });
        }
        for (QAction* item : menu->actions())
            if (item->property(NoteStyle::attentionProperty).toBool()) {
                const QRect at = menu->actionGeometry(item);
                const QPoint corner = menu->mapToGlobal(at.topLeft());
                shown["attentionRow"] = {corner.x(), corner.y(), at.width(), at.height()};
            }
        painted.push_back(menu.get());
    }
    // The frame is painted before its parts are measured: the layouts still pending land first.
    const auto say = [&] {
        if (!test::paintAndFlush(painted)) {
            std::cout << "not painted" << std::endl;
            return false;
        }
        if (mode == "advanced") shown["page"] = rectOf(window.advancedPage());
        if (mode == "info") shown["popover"] = rectOf(window.infoPopover());
        if (mode == "menu") shown["menu"] = rectOf(menu.get());
        nlohmann::json rows;
        for (const auto& [id, row] : window.rows()) {
            rows[row.app.name] = {{"toggle", rectOf(row.toggle)}, {"dot", rectOf(row.dot)},   {"install", rectOf(row.install)},
                                  {"crash", rectOf(row.crash)},   {"icon", rectOf(row.icon)}, {"update", rectOf(row.update)},
                                  {"status", rectOf(row.status)}};
        }
        shown["rows"] = rows;
        shown["window"] = rectOf(window.window());
        shown["id"] = static_cast<std::uint32_t>(window.window()->winId());
        std::cout << "shown " << shown.dump() << std::endl;
        return true;
    };
    if (!say()) return 1;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string heard;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        heard.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = heard.find('\n')) != std::string::npos; heard.erase(0, end + 1))
            if (heard.compare(0, end, "say") == 0) say();
    });
    return application.exec();
}
