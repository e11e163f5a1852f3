// The catalogue in the user's language's order: accented names among the others, case aside, and
// names that compare equal by their paths.
#include "ZentrelKit/Catalogue/AppIndex.h"

#include "TestSupport/TemporaryFolder.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ulv::zentrel {
namespace {

namespace fs = std::filesystem;

TEST(CatalogueOrder, NamesFollowTheLocalesOrderIgnoringCaseAndEqualNamesTheirPaths) {
    test::TemporaryFolder temp("zentrel-order");
    const struct {
        const char* file;
        const char* name;
    } entries[] = {{"zoom.desktop", "Zoom"}, {"editeur.desktop", "\u00C9diteur"}, {"alpha.desktop", "alpha"},
                   {"b-second.desktop", "Notes"}, {"a-first.desktop", "notes"}, {"beta.desktop", "Beta"}};
    for (const auto& e : entries) std::ofstream(fs::path(temp.path()) / e.file) << e.name;
    const auto folders = AppScan::Folders::live([](const std::string& path) -> std::optional<AppScan::DesktopEntry> {
        std::ifstream in(path);
        std::string name;
        std::getline(in, name);
        return AppScan::DesktopEntry{name, true};
    });
    const std::vector<AppScan::Root> roots{AppScan::Root(temp.path(), 0, AppScan::Finds::desktopEntries)};
    const auto apps = AppScan::scan(roots, folders, {}, AppIndex::localizedOrder(QLocale(QLocale::French, QLocale::France)));
    std::vector<std::string> names;
    for (const AppEntry& app : apps) names.push_back(app.name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "\u00C9diteur", "notes", "Notes", "Zoom"}));
}

}  // namespace
}  // namespace ulv::zentrel
