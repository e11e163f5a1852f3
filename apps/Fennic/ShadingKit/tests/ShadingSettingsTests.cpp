// The trigger keys' setters: what each stores, that the next start reads the same keys back, and
// that a change that changes nothing tells no one.
#include "ShadingKit/Feature/ShadingSettings.h"

#include "CommonCore/Keys/EventFlags.h"
#include "TestSupport/KeysPrinting.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using ShadingKit::Settings;

struct Counted {
    FeatureStore store = FeatureStore::inMemory("shading");
    Settings settings{store};
    int changes = 0;
    Counted() { settings.onChange = [this] { ++changes; }; }
    // A new start over what was stored.
    TriggerKeys readAgain() const { return Settings(store).keys(); }
    const Plist* stored(const std::string& key) const {
        const auto& values = *store.heldInMemory();
        auto found = values.find("shading." + key);
        return found == values.end() ? nullptr : &found->second;
    }
};

TEST(ShadingSettings, EachSetterStoresUnderThePrefixAndTheNextStartReadsTheSameKeys) {
    Counted c;
    EXPECT_EQ(c.settings.keys(), TriggerKeys{});

    c.settings.setHotKey(40, EventFlags::option | EventFlags::command | 0x10000, "K");
    EXPECT_EQ(c.settings.hotKeyModifiers(), EventFlags::option | EventFlags::command) << "cut to the four";
    ASSERT_TRUE(c.stored("hotKeyModifiers"));
    EXPECT_EQ(c.stored("hotKeyModifiers")->asInteger()->asUnsigned(), 0x180000u);

    c.settings.setAllKey(11, EventFlags::control | EventFlags::option, "B");
    c.settings.setClickModifiers(EventFlags::command);
    EXPECT_EQ(c.changes, 3);
    EXPECT_EQ(c.readAgain(), c.settings.keys());

    c.settings.setClickShortcut(SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::option, 1, "S"));
    EXPECT_EQ(c.changes, 4);
    ASSERT_TRUE(c.stored("clickShortcutModifiers"));
    EXPECT_EQ(c.stored("clickShortcutModifiers")->asInteger()->asSigned(), SuiteKeys::control | SuiteKeys::option)
        << "the click shortcut keeps suite bits";
    EXPECT_EQ(c.readAgain().clickShortcut, SuiteKeys::Keys(SuiteKeys::control | SuiteKeys::option, 1, "S"));

    // Held keys again put the click shortcut away, also for the next start.
    c.settings.setClickModifiers(EventFlags::shift | EventFlags::option);
    EXPECT_EQ(c.settings.clickShortcut(), std::nullopt);
    EXPECT_EQ(c.readAgain().clickShortcut, std::nullopt);
    EXPECT_EQ(c.readAgain().clickModifiers, EventFlags::shift | EventFlags::option);
}

TEST(ShadingSettings, ClickModifiersWithoutAnyOfTheFourChangeNothingAndTellNoOne) {
    Counted c;
    c.settings.setClickModifiers(0x800000);  // the function-key flag alone
    EXPECT_EQ(c.changes, 0);
    EXPECT_EQ(c.settings.clickModifiers(), 0x60000u);
    EXPECT_EQ(c.stored("clickModifiers"), nullptr);
}

TEST(ShadingSettings, SettingTheActiveWindowShortcutEndsTheFallback) {
    auto store = FeatureStore::inMemory("shading");
    store.set(Plist(0), "hotKeyModifiers");
    Settings settings(store);
    EXPECT_TRUE(settings.hotKeyWasReplaced());
    EXPECT_EQ(settings.hotKeyLabel(), "W");
    settings.setHotKey(13, EventFlags::control | EventFlags::option, "W");
    EXPECT_FALSE(settings.hotKeyWasReplaced());
    EXPECT_FALSE(Settings(store).hotKeyWasReplaced());
}

TEST(ShadingSettings, AClickShortcutWithoutACodeOrLabelIsStoredAsZeroAndEmpty) {
    Counted c;
    c.settings.setClickShortcut(SuiteKeys::Keys(SuiteKeys::control));
    ASSERT_TRUE(c.stored("clickShortcutCode") && c.stored("clickShortcutLabel"));
    EXPECT_EQ(c.stored("clickShortcutCode")->asInteger()->asSigned(), 0);
    EXPECT_EQ(*c.stored("clickShortcutLabel")->asText(), "");
    ASSERT_TRUE(c.stored("clickShortcut") && c.stored("clickShortcut")->asBoolean());
    EXPECT_TRUE(*c.stored("clickShortcut")->asBoolean());
}

}  // namespace
}  // namespace ulv
