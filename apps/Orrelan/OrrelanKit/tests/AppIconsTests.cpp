// The order a card's icon is taken in, over icon themes of the test's own: the window's own icon,
// the entry's icon by theme name or file, the theme's generic application icon, a drawn one.
#include "OrrelanKit/Desk/AppIcons.h"

#include "TestSupport/TemporaryFolder.h"

#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace ulv::orrelan {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

QImage solid(QColor colour, int side = 32) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class Icons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // a unit test has no display
            static int argc = 1;
            static char name[] = "AppIconsTests";
            static char* argv[] = {name, nullptr};
            static QGuiApplication application(argc, argv);
        }
        folder = std::make_unique<TemporaryFolder>("ulv-icons");
        // "full" has a generic application icon, "bare" has none.
        theme("full", {{"org.example.Green", Qt::green}, {"application-x-executable", Qt::yellow}});
        theme("bare", {{"org.example.Green", Qt::green}});
        solid(Qt::blue).save(QString::fromStdString(folder->path() + "/blue.png"));
        QIcon::setThemeSearchPaths({QString::fromStdString(folder->path() + "/icons")});
        QIcon::setFallbackThemeName(QStringLiteral("bare"));
    }
    static void TearDownTestSuite() { folder.reset(); }

    static void theme(const std::string& name, std::vector<std::pair<std::string, QColor>> icons) {
        const std::string at = folder->path() + "/icons/" + name;
        fs::create_directories(at + "/32x32/apps");
        std::ofstream(at + "/index.theme") << "[Icon Theme]\nName=" << name
                                           << "\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n";
        for (const auto& [icon, colour] : icons) solid(colour).save(QString::fromStdString(at + "/32x32/apps/" + icon + ".png"));
    }
    static QColor middle(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    static inline std::unique_ptr<TemporaryFolder> folder;
};

TEST_F(Icons, TheFirstThatGivesAPictureIsTaken) {
    QIcon::setThemeName(QStringLiteral("full"));
    const struct {
        const char* what;
        std::optional<QImage> carried;
        std::optional<std::string> entryIcon;
        QColor middle;
    } cases[] = {
        {"the window's own", solid(Qt::red), "org.example.Green", Qt::red},
        {"the entry's by theme name", std::nullopt, "org.example.Green", Qt::green},
        {"the entry's by file", std::nullopt, folder->path() + "/blue.png", Qt::blue},
        {"a null window icon counts as none", QImage(), "org.example.Green", Qt::green},
        {"a name the theme lacks", std::nullopt, "org.example.Missing", Qt::yellow},
        {"a file that does not exist", std::nullopt, folder->path() + "/none.png", Qt::yellow},
        {"no entry icon", std::nullopt, std::nullopt, Qt::yellow},
    };
    for (const auto& c : cases) {
        const auto image = AppIcons::chosen(c.carried, c.entryIcon);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(middle(image).rgb(), c.middle.rgb()) << c.what;
    }
}

TEST_F(Icons, WithoutAGenericIconInTheThemeOneIsDrawn) {
    QIcon::setThemeName(QStringLiteral("bare"));
    const auto image = AppIcons::chosen(std::nullopt, "org.example.Missing");
    EXPECT_EQ(image, AppIcons::drawn());
    EXPECT_EQ(image.size(), QSize(AppIcons::side, AppIcons::side));
    // The theme's icons are still found by name.
    EXPECT_EQ(middle(AppIcons::chosen(std::nullopt, "org.example.Green")).rgb(), QColor(Qt::green).rgb());
}

}  // namespace
}  // namespace ulv::orrelan
