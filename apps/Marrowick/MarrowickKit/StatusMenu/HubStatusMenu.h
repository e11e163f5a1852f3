// The apps' rows of the hub's status menu: one row per catalogue app (its settings with quitting as
// the Alt-alternate, its own menu as a submenu, or launch / quit), and the menus the running apps
// last sent over the link, kept for their submenus.
#pragma once

#include "CommonCore/Log/LogMessage.h"
#include "MarrowickCore/Menu/HubMenuRow.h"
#include "MarrowickKit/Neighbours/Neighbours.h"
#include "MarrowickKit/StatusMenu/AppMenu.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ulv::marrowick {

class HubStatusMenu final : public HubMenu {
public:
    // Where the row notes line up, in pixels from the item's start.
    static constexpr int noteTab = 190;

    explicit HubStatusMenu(Source source, std::function<void(const LogMessage&)> say = nullptr);
    ~HubStatusMenu() override;

    std::vector<QAction*> items() override;
    std::optional<MenuSnapshot> snapshot(const std::string& bundleID) const override;
    bool took(const std::optional<MenuSnapshot>& snapshot, const ManagedApp& app) override;
    void forget(const std::string& bundleID) override;
    void refreshOpenMenu(const std::string& bundleID) override;

    // The standard last items of every app's menu, which alone make no submenu worth showing.
    static const HubMenuRows::Footer& footerTitles();
    // The submenu of an app in the menu last built; none when the app got none.
    AppMenu* delegate(const std::string& bundleID) const;
    // Shows each alternate in its first item's place, or the first items again.
    void showAlternates(bool shown);
    // Whether the modifiers held are Alt and no other, which is what shows the alternates.
    static bool altAlone(Qt::KeyboardModifiers held);

private:
    class AltWatch;
    std::vector<QAction*> rows(const ManagedApp& app);

    Source source_;
    std::function<void(const LogMessage&)> say_;
    std::map<std::string, MenuSnapshot> snapshots_;
    std::map<std::string, QPointer<AppMenu>> delegates_;
    // Each first item with its Alt-alternate, in the menu last built.
    std::vector<std::pair<QPointer<QAction>, QPointer<QAction>>> alternates_;
    std::unique_ptr<AltWatch> altWatch_;
};

}  // namespace ulv::marrowick
