// Finding an app bundle's icon file, loading it, and dating it.
#include "MarrowickKit/Icons/AppIcon.h"

#include "Platform/Bundle/BundleInfo.h"

#include <QApplication>
#include <QImageReader>
#include <QStyle>

#include <filesystem>
#include <sys/stat.h>

namespace ulv::marrowick::AppIcon {

namespace {

std::optional<Date> modified(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return Date::fromUnix(static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9);
}

bool readable(const QByteArray& format) { return QImageReader::supportedImageFormats().contains(format); }

}  // namespace

std::optional<std::string> iconFile(const std::string& path) {
    auto bundle = BundleInfo::read(path);
    if (!bundle) return std::nullopt;
    auto named = bundle->stringForKey("CFBundleIconFile");
    if (!named) return std::nullopt;
    // Whatever extension the name carries, the base name is what is looked for.
    const std::string base = std::filesystem::path(*named).replace_extension().string();
    for (const char* extension : {"svg", "png", "icns"}) {
        if (!readable(extension)) continue;
        if (auto file = bundle->resourcePath(base, extension)) return file;
    }
    return std::nullopt;
}

QIcon generic() {
    QIcon fallback = QApplication::style() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
    return QIcon::fromTheme("application-x-executable", fallback);
}

QIcon image(const std::string& path) {
    if (auto file = iconFile(path)) {
        QImageReader reader(QString::fromStdString(*file));
        if (reader.canRead()) {
            QIcon icon(QString::fromStdString(*file));
            if (!icon.isNull()) return icon;
        }
    }
    return generic();
}

std::optional<Date> drawn(const std::string& path) { return modified(iconFile(path).value_or(path)); }

}  // namespace ulv::marrowick::AppIcon
