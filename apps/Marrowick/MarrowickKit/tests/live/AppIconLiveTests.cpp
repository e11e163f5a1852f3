// App icons read from bundles on disk: the file the bundle names, each way of falling back to the
// generic icon, and the dates that tell a row to draw again.
#include "MarrowickKit/Icons/AppIcon.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

// The colour the icon draws in its middle.
QRgb middleOf(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32).pixel(8, 8); }

void setModified(const std::string& path, long seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class AppIconTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    std::string bundle(const std::string& name, std::optional<Plist> iconFile) {
        const std::string app = root_ + "/" + name + ".app";
        fs::create_directories(app + "/Contents/Resources");
        Plist::Dictionary info{{"CFBundleIdentifier", Plist("com.example." + name)}};
        if (iconFile) info["CFBundleIconFile"] = *iconFile;
        std::ofstream(app + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        return app;
    }
    static std::string png(const std::string& app, const std::string& name, Qt::GlobalColor colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = app + "/Contents/Resources/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    static std::string svg(const std::string& app, const std::string& name) {
        const std::string path = app + "/Contents/Resources/" + name;
        std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#0000ff"/></svg>)";
        return path;
    }

    test::TemporaryFolder folder_{"app-icon"};
    std::string root_ = folder_.path();
};

TEST_F(AppIconTest, TheIconFileIsFoundByItsBaseNameWhateverExtensionTheBundleGives) {
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        const char* what;
        std::string name;
    };
    for (const Case& c : {Case{"no extension", "Icon"}, Case{"the icns extension", "Icon.icns"}, Case{"another extension", "Icon.gif"}}) {
        SCOPED_TRACE(c.what);
        const auto app = bundle(std::string("App") + std::to_string(c.name.size()), Plist(c.name));
        const auto file = png(app, "Icon.png", Qt::red);
        setModified(file, 1'000'000'000);
        EXPECT_EQ(AppIcon::iconFile(app), file);
        EXPECT_EQ(middleOf(AppIcon::image(app)), red);
        EXPECT_EQ(AppIcon::drawn(app), Date::fromUnix(1'000'000'000));
    }
}

TEST_F(AppIconTest, ADrawingOfTheDesktopsOwnFormatComesBeforeAPicture) {
    if (!QImageReader::supportedImageFormats().contains("svg")) GTEST_SKIP() << "no reader of drawings here";
    const auto app = bundle("Drawn", Plist("Icon"));
    png(app, "Icon.png", Qt::red);
    const auto file = svg(app, "Icon.svg");
    EXPECT_EQ(AppIcon::iconFile(app), file);
    EXPECT_EQ(middleOf(AppIcon::image(app)), qRgb(0, 0, 255));
}

TEST_F(AppIconTest, EveryMissingPieceGivesTheGenericIconAndTheDateOfWhatIsThere) {
    const QRgb generic = middleOf(AppIcon::generic());
    struct Case {
        const char* what;
        std::string path;
        std::optional<Date> date;
    };
    const auto noKey = bundle("NoKey", std::nullopt);
    const auto notText = bundle("NotText", Plist(PlistInteger{7}));
    const auto noResource = bundle("NoResource", Plist("Icon"));
    const auto damaged = bundle("Damaged", Plist("Icon"));
    std::ofstream(damaged + "/Contents/Resources/Icon.png") << "not a picture";
    const std::string plain = root_ + "/plain.txt";
    std::ofstream(plain) << "no bundle";
    for (const auto& path : {noKey, notText, noResource, damaged + "/Contents/Resources/Icon.png", plain})
        setModified(path, 1'100'000'000);
    const Case cases[] = {
        {"a bundle without the key: the bundle's date", noKey, Date::fromUnix(1'100'000'000)},
        {"a key that is no text", notText, Date::fromUnix(1'100'000'000)},
        {"no such resource", noResource, Date::fromUnix(1'100'000'000)},
        {"a file that does not load: its own date", damaged, Date::fromUnix(1'100'000'000)},
        {"a plain file", plain, Date::fromUnix(1'100'000'000)},
        {"nothing there", root_ + "/Missing.app", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QIcon icon = AppIcon::image(c.path);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(middleOf(icon), generic);
        EXPECT_EQ(AppIcon::drawn(c.path), c.date);
    }
}

TEST_F(AppIconTest, ARowDrawsAgainForANewPathOrANewIconDateAndNotOtherwise) {
    const auto app = bundle("Row", Plist("Icon"));
    const auto file = png(app, "Icon.png", Qt::red);
    setModified(file, 1'200'000'000);
    const AppIcon::Drawn kept{app, AppIcon::drawn(app)};
    EXPECT_EQ(kept, (AppIcon::Drawn{app, AppIcon::drawn(app)})) << "nothing changed";
    EXPECT_EQ(AppIcon::Drawn{}, AppIcon::Drawn{}) << "no location, drawn once";
    EXPECT_NE(kept, (AppIcon::Drawn{app, std::nullopt}));
    EXPECT_NE(kept, (AppIcon::Drawn{app + "/", kept.changed})) << "paths compare as texts";

    // An update replaces the icon file.
    png(app, "Icon.png", Qt::green);
    setModified(file, 1'200'000'100);
    EXPECT_NE(kept, (AppIcon::Drawn{app, AppIcon::drawn(app)}));
    EXPECT_EQ(middleOf(AppIcon::image(app)), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace ulv::marrowick
