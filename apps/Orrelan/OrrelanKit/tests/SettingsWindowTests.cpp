// Quistel's settings window over settings in memory: the release switch and its note follow the
// shortcut, the previews note follows the permission, the shortcut note shows a recorder's outcome
// until the refresh after and the refused shortcut as long as it stands, and the icons-only list
// takes desktop entries once each and shows them by their entries' names.
#include "OrrelanKit/Settings/SettingsWindow.h"

#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <QLayout>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ulv::orrelan {
namespace {

[[maybe_unused]] const bool application = ulv::test::applicationForEveryTest();

std::string text(QLabel* label) { return label->text().toStdString(); }

struct Window {
    explicit Window(MemoryStore::Values values = {}, bool mayPicture = true) : store(std::move(values)), settings(store) {
        SettingsWindowController::Seams seams{[this] { return pictures; }, false};
        pictures = mayPicture;
        controller = std::make_unique<SettingsWindowController>(settings, seams);
        // As the controller wires them.
        settings.onChange = [this] { controller->refresh(); };
        controller->show();
    }
    ~Window() { controller.reset(); }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (auto* row : controller->iconsOnlyRows()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!row->layout()) continue;
            auto labels = row->findChildren<QLabel*>();
            for (auto* l : labels)
                if (!l->text().isEmpty()) names.push_back(l->text().toStdString());
        }
        return names;
    }
    MemoryStore store;
    Settings settings;
    bool pictures = true;
    std::unique_ptr<SettingsWindowController> controller;
};

MemoryStore::Values shortcut(int modifiers, std::int64_t keyCode, const char* label) {
    return {{"shortcutKeyCode", Plist(std::int64_t(keyCode))},
            {"shortcutModifiers", Plist(std::int64_t(modifiers))},
            {"shortcutLabel", Plist(std::string(label))}};
}

struct ReleaseCase {
    const char* what;
    MemoryStore::Values stored;
    bool enabled;
    std::string note;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.what; }

class Release : public testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, TheReleaseSwitchAndItsNoteFollowTheShortcutsModifiers) {
    Window w(GetParam().stored);
    EXPECT_EQ(w.controller->releaseBox()->isEnabled(), GetParam().enabled);
    EXPECT_EQ(text(w.controller->releaseNote()), GetParam().note);
}

const char* const staysOpen = "The wheel stays open until you press Return or Esc.";

MemoryStore::Values releaseOff() { return {{"focusOnRelease", Plist(false)}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Release,
    testing::Values(ReleaseCase{"Option-Tab", {}, true, "Hold Alt and press Tab to turn the wheel. Release to switch."},
                    ReleaseCase{"Control-Option-K", shortcut(3, 40, "K"), true,
                                "Hold Ctrl+Alt and press K to turn the wheel. Release to switch."},
                    ReleaseCase{"release switching off", releaseOff(), true, staysOpen},
                    ReleaseCase{"F5 alone has no modifiers to let go of", shortcut(0, 96, "F5"), false, staysOpen}));

TEST(SettingsWindow, TheSwitchesWriteTheirSettings) {
    Window w;
    EXPECT_FALSE(w.controller->bringBox()->isChecked());
    EXPECT_TRUE(w.controller->releaseBox()->isChecked());
    w.controller->bringBox()->click();
    w.controller->releaseBox()->click();
    EXPECT_TRUE(w.settings.bringToScreen());
    EXPECT_FALSE(w.settings.focusOnRelease());
    EXPECT_EQ(w.store.boolean("bringToScreen", false), true);
    EXPECT_EQ(text(w.controller->releaseNote()), staysOpen) << "refreshed by the change";
}

TEST(SettingsWindow, ThePreviewsNoteFollowsThePermission) {
    Window allowed;
    EXPECT_EQ(text(allowed.controller->picturesNote()), "Window previews are never saved.");
    EXPECT_TRUE(allowed.controller->allowPicturesButton()->isHidden());
    Window refused({}, false);
    EXPECT_EQ(text(refused.controller->picturesNote()),
              "Quistel shows icons until you allow Screen Recording. After granting access, quit and reopen Quistel.");
    EXPECT_FALSE(refused.controller->allowPicturesButton()->isHidden());
    int asked = 0;
    refused.controller->onAllowPictures = [&] { ++asked; };
    refused.controller->allowPicturesButton()->click();
    EXPECT_EQ(asked, 1);
}

TEST(SettingsWindow, ARecordersNoteStaysOneRefreshAndTheRefusedShortcutStaysWhileItStands) {
    Window w;
    QLabel* note = w.controller->shortcutNote();
    EXPECT_TRUE(note->isHidden());
    w.controller->setShortcutProblem("Another app or Linux already uses Alt+Tab. Choose another shortcut.");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(text(note), "Another app or Linux already uses Alt+Tab. Choose another shortcut.");
    w.controller->recorder()->onOutcome(KeysRecorderOutcome::refused("Add Ctrl, Alt or Super."));
    EXPECT_EQ(text(note), "Add Ctrl, Alt or Super.");
    w.controller->refresh();
    EXPECT_EQ(text(note), "Another app or Linux already uses Alt+Tab. Choose another shortcut.") << "back to the problem";
    w.controller->setShortcutProblem(std::nullopt);
    EXPECT_TRUE(note->isHidden());
    w.controller->recorder()->onOutcome(KeysRecorderOutcome::saved(std::string("Super+Tab is also Brellide's.")));
    EXPECT_EQ(text(note), "Super+Tab is also Brellide's.");
    w.controller->recorder()->onOutcome(KeysRecorderOutcome::cancelled());
    EXPECT_TRUE(note->isHidden());
}

TEST(SettingsWindow, TheRecorderCommitsThroughTheSettings) {
    Window w;
    ShortcutRecorder* recorder = w.controller->recorder();
    EXPECT_EQ(recorder->id(), "Orrelan.show");
    EXPECT_EQ(recorder->what(), "Show Quistel");
}

TEST(SettingsWindow, IconsOnlyAppsAreDesktopEntriesTakenOnceAndShownByTheirNames) {
    // Each test runs in a process of its own: the desktop's folders are read after this.
    test::TemporaryFolder home("quistel-entries");
    const std::string apps = home.path() + "/applications";
    std::filesystem::create_directories(apps + "/org");
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const auto entry = [&](const std::string& file, const std::string& name) {
        std::ofstream(apps + "/" + file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
        return apps + "/" + file;
    };
    const std::string notes = entry("org/Notes.desktop", "Notes"), paint = entry("paint.desktop", "Paint");
    const std::string outside = home.path() + "/elsewhere.desktop";
    std::ofstream(outside) << "[Desktop Entry]\nType=Application\nName=Elsewhere\nExec=true\n";
    const std::string notAnApp = apps + "/link.desktop";
    std::ofstream(notAnApp) << "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n";

    Window w({{"iconsOnly", Plist(Plist::Array{Plist(std::string("desktop-entry:gone.desktop"))})}});
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"desktop-entry:gone.desktop"})) << "no longer installed: its identifier";
    w.controller->addIconsOnly({notes, paint, notes, outside, notAnApp});
    EXPECT_EQ(w.settings.iconsOnly(), (std::vector<std::string>{"desktop-entry:gone.desktop", "desktop-entry:org-Notes.desktop",
                                                                "desktop-entry:paint.desktop"}));
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"desktop-entry:gone.desktop", "Notes", "Paint"}));
    QPushButton* remove = w.controller->iconsOnlyRows()->findChild<QPushButton*>("desktop-entry:org-Notes.desktop");
    ASSERT_TRUE(remove);
    remove->click();
    EXPECT_EQ(w.settings.iconsOnly(), (std::vector<std::string>{"desktop-entry:gone.desktop", "desktop-entry:paint.desktop"}));
    EXPECT_EQ(w.rowNames(), (std::vector<std::string>{"desktop-entry:gone.desktop", "Paint"}));
}

TEST(SettingsWindow, CancellingTheChooserChangesNothing) {
    Window w;
    int changes = 0;
    w.settings.onChange = [&] { ++changes; };
    w.controller->chooseIconsOnly();
    ASSERT_TRUE(w.controller->chooser());
    EXPECT_EQ(w.controller->chooser()->labelText(QFileDialog::Accept).toStdString(), "Add");
    w.controller->chooser()->reject();
    EXPECT_TRUE(w.settings.iconsOnly().empty());
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace ulv::orrelan
