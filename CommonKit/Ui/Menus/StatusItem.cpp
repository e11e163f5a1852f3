// The tray icon, its image from the bundle, a symbol or a title, and its visibility.
#include "CommonKit/Ui/Menus/StatusItem.h"

#include "CommonCore/Desktop/MenuBarIcon.h"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Desktop/MenuBar.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/ControlListener.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Symbols.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Runtime/ProcessWide.h"
#include "Platform/MainLoop/MainThread.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>


namespace ulv::MenuBar {

namespace {

constexpr int statusSide = 18;
constexpr int density = 2;

std::weak_ptr<QSystemTrayIcon>& madeItem() {
    static ProcessWide<std::weak_ptr<QSystemTrayIcon>> item;
    return *item;
}

// The watch lasts for the rest of the process.
Subscription& hubWatch() {
    static ProcessWide<Subscription> watch;
    return *watch;
}

QImage sized(const QImage& image, int side) {
    QImage scaled = image.scaled(QSize(side, side) * density, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(density);
    return scaled;
}

// A title in place of an image: the tray shows images only.
QImage titleImage(std::string_view title) {
    QFont font = Look::font(13, true);
    const QString text = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    const int width = std::max(statusSide, QFontMetrics(font).horizontalAdvance(text) + 4);
    QImage image(QSize(width, statusSide) * density, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(density, density);
    painter.setFont(font);
    painter.setPen(Look::label());
    painter.drawText(QRect(0, 0, width, statusSide), Qt::AlignCenter, text);
    painter.end();
    image.setDevicePixelRatio(density);
    return image;
}

}  // namespace

Seams Seams::live(const std::string& hub) {
    Seams s;
    s.isHub = [hub] { return AppInfo::bundleID() == hub; };
    s.iconHidden = [] { return ControlListener::iconHidden(); };
    s.hubRunning = [hub] { return HubPresence::isRunning(hub); };
    s.watchHub = [hub](std::function<void()> handler) { return HubPresence::watch(std::move(handler), hub); };
    // Asked as the menu is filled, at launch too: whether the hub is there, not whether it is ours,
    // which opening it checks.
    s.hubInstalled = [hub] { return InstalledApps::isKnown(hub); };
    return s;
}

Seams& seams() {
    static ProcessWide<Seams> live(Seams::live());
    return *live;
}

bool hasOwnIcon() { return resourceImage("MenuBarIcon").has_value(); }

std::optional<QImage> icon(std::string_view named, int side, std::string_view fallback) {
    MainThread::assertOn();
    if (auto image = resourceImage(named)) return sized(*image, side);
    return Symbols::image(fallback, 0.85 * side, Symbols::Weight::regular, Look::label());
}

bool shows() {
    const Seams& s = seams();
    const bool hub = s.isHub && s.isHub();
    const bool hidden = s.iconHidden && s.iconHidden();
    // Asked only when the answer turns on it.
    const bool hubRunning = !hub && hidden && s.hubRunning && s.hubRunning();
    return MenuBarIcon::shows(hidden, hub, hubRunning);
}

void showOrHide() {
    MainThread::assertOn();
    auto item = madeItem().lock();
    if (!item) return;
    const bool visible = shows();
    if (item->isVisible() != visible) item->setVisible(visible);
}

std::shared_ptr<QSystemTrayIcon> item(QMenu* menu, std::string_view fallbackSymbol, std::string_view fallbackTitle) {
    MainThread::assertOn();
    auto made = std::make_shared<QSystemTrayIcon>();
    std::optional<QImage> image = icon("MenuBarIcon", statusSide, fallbackSymbol);
    made->setIcon(QIcon(QPixmap::fromImage(image ? *image : titleImage(fallbackTitle))));
    made->setToolTip(QString::fromStdString(AppInfo::name()));
    made->setContextMenu(menu);
    // A left click opens the menu too, as a status item's does.
    QObject::connect(made.get(), &QSystemTrayIcon::activated, made.get(), [menu](QSystemTrayIcon::ActivationReason why) {
        if (menu && why == QSystemTrayIcon::Trigger) menu->popup(QCursor::pos());
    });
    madeItem() = made;
    showOrHide();
    if (!hubWatch() && seams().watchHub) hubWatch() = seams().watchHub([] { showOrHide(); });
    return made;
}

}  // namespace ulv::MenuBar
