// Reading installed entries through GIO from folders of the test's own: names and their
// translations, icons, StartupWMClass, what Exec takes, actions, and the entries the desktop counts
// as not installed (Hidden, a TryExec or Exec program that is not there).
#include "Platform/Apps/AppIdentity.h"
#include "Platform/Apps/DesktopEntry.h"

#include "TestSupport/EntriesFolders.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace ulv {
namespace {

using test::EntriesFolders;

void writeEntries(const std::string& home, const std::string& system) {
    EntriesFolders::file(home + "/org.example.Notes.desktop", R"([Desktop Entry]
Type=Application
Name=Notes
Name[de]=Notizen
Name[fr_CA]=Notes du Canada
Icon=org.example.notes
Exec=/bin/echo --open %F
StartupWMClass=NotesWindow
Actions=new-window;quiet;

[Desktop Action new-window]
Name=New Window
Name[de]=Neues Fenster
Exec=/bin/echo --new-window

[Desktop Action quiet]
Name=Quietly
Exec=/bin/echo --quiet
)");
    // Masks the system's entry of the same ID: the desktop counts the application as removed.
    EntriesFolders::file(home + "/org.example.Masked.desktop", "[Desktop Entry]\nType=Application\nName=Masked\nExec=/bin/true\nHidden=true\n");
    EntriesFolders::file(system + "/org.example.Masked.desktop", "[Desktop Entry]\nType=Application\nName=Masked System\nExec=/bin/true\n");
    // The user's copy of an entry comes first.
    EntriesFolders::file(home + "/org.example.Shared.desktop", "[Desktop Entry]\nType=Application\nName=Shared Mine\nExec=/bin/true\n");
    EntriesFolders::file(system + "/org.example.Shared.desktop", "[Desktop Entry]\nType=Application\nName=Shared System\nExec=/bin/true\n");
    EntriesFolders::file(system + "/org.example.Helper.desktop",
                         "[Desktop Entry]\nType=Application\nName=Helper\nExec=/bin/true %u\nNoDisplay=true\nTryExec=/bin/true\n");
    EntriesFolders::file(system + "/org.example.Gone.desktop",
                         "[Desktop Entry]\nType=Application\nName=Gone\nExec=/bin/true\nTryExec=/nonexistent/ulv-gone\n");
    EntriesFolders::file(system + "/org.example.NoProgram.desktop",
                         "[Desktop Entry]\nType=Application\nName=No Program\nExec=/nonexistent/ulv-none %f\n");
    EntriesFolders::file(system + "/org.example.Link.desktop",
                         "[Desktop Entry]\nType=Link\nName=A Link\nURL=https://example.org/\n");
    // A program whose path holds a space, quoted as the entry rules have it.
    std::filesystem::create_directories(home + "/My Tools");
    std::filesystem::copy_file("/bin/true", home + "/My Tools/tool");
    EntriesFolders::file(home + "/org.example.Spaced.desktop",
                         "[Desktop Entry]\nType=Application\nName=Spaced\nExec=\"" + home + "/My Tools/tool\" --now\n");
    // An entry in a folder below: its ID joins the folder's name with a dash.
    EntriesFolders::file(system + "/vendor/tool.desktop", "[Desktop Entry]\nType=Application\nName=Vendor Tool\nExec=true\n");
}

const auto* const folders = ::testing::AddGlobalTestEnvironment(new EntriesFolders(writeEntries));

std::vector<std::string> idsOf(const std::vector<DesktopEntry>& entries) {
    std::vector<std::string> ids;
    for (const DesktopEntry& e : entries) ids.push_back(e.id);
    return ids;
}

TEST(DesktopEntries, AnEntryIsReadWithItsNameIconClassCommandAndActions) {
    ::setenv("LANGUAGE", "C", 1);
    const auto notes = DesktopEntries::byID("org.example.Notes.desktop");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->name, "Notes");
    EXPECT_EQ(notes->icon, "org.example.notes");
    EXPECT_EQ(notes->startupWMClass, "NotesWindow");
    EXPECT_EQ(notes->exec, "/bin/echo --open %F");
    EXPECT_EQ(notes->executable, "/bin/echo");
    EXPECT_TRUE(notes->takesFiles);
    EXPECT_FALSE(notes->takesURLs);
    EXPECT_TRUE(notes->shown);
    EXPECT_FALSE(notes->noDisplay);
    EXPECT_FALSE(notes->tryExec);
    EXPECT_EQ(notes->actions, (std::vector<DesktopAction>{{"new-window", "New Window"}, {"quiet", "Quietly"}}));
    const auto spaced = DesktopEntries::byID("org.example.Spaced.desktop");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->executable, std::filesystem::path(spaced->path).parent_path().string() + "/My Tools/tool");
    ASSERT_TRUE(notes->action("new-window"));
    EXPECT_FALSE(notes->action("print"));
    EXPECT_NE(notes->path.find("/home/applications/org.example.Notes.desktop"), std::string::npos);
}

TEST(DesktopEntries, NamesFollowTheUsersLanguage) {
    const struct {
        const char* language;
        const char* name;
        const char* action;
    } cases[] = {
        {"de", "Notizen", "Neues Fenster"},
        {"de_AT", "Notizen", "Neues Fenster"},      // the language without its country
        {"fr_CA", "Notes du Canada", "New Window"},  // an action without that translation keeps its own
        {"sv", "Notes", "New Window"},
    };
    for (const auto& c : cases) {
        ::setenv("LANGUAGE", c.language, 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        const auto notes = DesktopEntries::byID("org.example.Notes.desktop");
        ASSERT_TRUE(notes) << c.language;
        EXPECT_EQ(notes->name, c.name) << c.language;
        ASSERT_FALSE(notes->actions.empty());
        EXPECT_EQ(notes->actions[0].name, c.action) << c.language;
    }
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
}

TEST(DesktopEntries, HiddenEntriesAndThoseWhoseProgramIsMissingAreNotInstalled) {
    for (const char* id : {"org.example.Masked.desktop", "org.example.Gone.desktop", "org.example.NoProgram.desktop",
                           "org.example.Link.desktop", "org.example.Unknown.desktop"})
        EXPECT_FALSE(DesktopEntries::byID(id)) << id;
    const auto ids = idsOf(DesktopEntries::all());
    for (const char* id : {"org.example.Masked.desktop", "org.example.Gone.desktop", "org.example.NoProgram.desktop"})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
}

TEST(DesktopEntries, EntriesNotShownAreListedAndSaySo) {
    const auto helper = DesktopEntries::byID("org.example.Helper.desktop");
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->noDisplay);
    EXPECT_FALSE(helper->shown);
    EXPECT_EQ(helper->tryExec, "/bin/true");
    EXPECT_TRUE(helper->takesURLs);
    EXPECT_FALSE(helper->takesFiles);
}

TEST(DesktopEntries, AllAreOrderedByFolderThenIDAndTheUsersCopyComesFirst) {
    EXPECT_EQ(idsOf(DesktopEntries::all()),
              (std::vector<std::string>{"org.example.Notes.desktop", "org.example.Shared.desktop", "org.example.Spaced.desktop",
                                        "org.example.Helper.desktop", "vendor-tool.desktop"}));
    const auto shared = DesktopEntries::byID("org.example.Shared.desktop");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->name, "Shared Mine");
    const auto folders = DesktopEntries::folders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_NE(folders[0].find("/home/applications"), std::string::npos);
    EXPECT_NE(folders[1].find("/system/applications"), std::string::npos);
}

TEST(DesktopEntries, TheCatalogueSeesAnEntryAddedAfterItWasRead) {
    const auto before = AppCatalogue::current();
    EXPECT_FALSE(before->byID("org.example.Later.desktop"));
    EntriesFolders::file(DesktopEntries::folders()[0] + "/org.example.Later.desktop",
                         "[Desktop Entry]\nType=Application\nName=Later\nExec=/bin/true\nStartupWMClass=LaterWindow\n");
    // GIO learns of the new file through its own watch, a moment later.
    EXPECT_TRUE(test::runUntil([] { return AppCatalogue::current()->byWMClass("LaterWindow") != nullptr; }));
}

}  // namespace
}  // namespace ulv
