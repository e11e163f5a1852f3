// Rendering the bundle's SVG resources into images for the status item, and menu items' images.
#include "CommonKit/Desktop/MenuBar.h"

#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/MainThread.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace ulv::MenuBar {

namespace {

// Rendered at twice its own size, so that it stays sharp on a screen of doubled density.
constexpr int density = 2;

}  // namespace

std::optional<QImage> imageFromSvgFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return std::nullopt;
    QSize size = renderer.defaultSize();
    if (size.isEmpty()) return std::nullopt;
    QImage image(size * density, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(density);
    return image;
}

std::optional<QImage> resourceImage(std::string_view named) {
    MainThread::assertOn();
    std::optional<std::string> path = MainBundle::resourcePath(named, "svg");
    if (!path) return std::nullopt;
    return imageFromSvgFile(*path);
}

void hideSystemImage(QAction& item) { item.setIconVisibleInMenu(false); }

}  // namespace ulv::MenuBar
