// The settings store: defaults, what stored values read as, bounding and normalising on assignment,
// and that every assignment writes and tells the owner.
#include "PivveryKit/Settings/Settings.h"
#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Rules/Hex.h"

#include "CommonCore/State/MemoryStore.h"

#include "TestSupportKit/WritesKept.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ulv::pivvery {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Colour fromText(std::string_view text) { return *Hex::components(text); }

TEST(PivverySettings, EmptyDefaultsGiveEverySettingItsDefault) {
    MemoryStore store;
    const Settings s(store);
    EXPECT_TRUE(s.enabled());
    EXPECT_TRUE(s.highlightOn());
    EXPECT_TRUE(s.hideWhenStill());
    EXPECT_TRUE(s.clicksOn());
    EXPECT_EQ(s.highlightStyle(), HighlightStyle::ring);
    EXPECT_EQ(s.highlightSize(), 72);
    EXPECT_EQ(s.highlightOpacity(), 0.55);
    EXPECT_EQ(s.ringThickness(), 5);
    EXPECT_EQ(s.appearTime(), 0.15);
    EXPECT_EQ(s.fadeTime(), 0.4);
    EXPECT_EQ(s.easing(), Easing::easeOut);
    EXPECT_EQ(s.idleDelay(), 2.5);
    EXPECT_EQ(Hex::text(s.highlightColour()), "FFD60A");
    EXPECT_EQ(Hex::text(s.leftClickColour()), "0A84FF");
    EXPECT_EQ(Hex::text(s.rightClickColour()), "FF453A");
    EXPECT_TRUE(store.values().empty()) << "reading writes nothing";
}

TEST(PivverySettings, StoredNumbersAreBoundedAndAnythingElseTakesTheStandard) {
    struct Case { const char* name; Plist stored; double read; };
    const Case cases[] = {
        {"500", Plist(500.0), 240},
        {"500 as an integer", Plist(500), 240},
        {"10", Plist(10.0), 24},
        {"100", Plist(100), 100},
        {"a text", Plist("100"), 72},
        {"a Boolean", Plist(true), 72},
        {"NaN", Plist(nan), 72},
        {"an infinity", Plist(std::numeric_limits<double>::infinity()), 72},
        {"a list", Plist::array({Plist(100)}), 72},
        {"a huge unsigned integer", Plist(PlistInteger::fromUnsigned(~0ull)), 240},
        {"a negative integer", Plist(-5), 24},
    };
    for (const auto& c : cases) {
        WritesKept store({{"highlightSize", c.stored}});
        EXPECT_EQ(Settings(store).highlightSize(), c.read) << c.name;
        EXPECT_TRUE(store.writes.empty()) << c.name << ": a bounded value is not written back";
    }
    MemoryStore store({{"highlightOpacity", Plist(0)}, {"idleDelay", Plist(0.0)}, {"appearTime", Plist(0)},
                       {"fadeTime", Plist(9.0)}, {"ringThickness", Plist(0.5)}});
    const Settings s(store);
    EXPECT_EQ(s.highlightOpacity(), 0.1);
    EXPECT_EQ(s.idleDelay(), 0.2);
    EXPECT_EQ(s.appearTime(), 0);
    EXPECT_EQ(s.fadeTime(), 3);
    EXPECT_EQ(s.ringThickness(), 1);
}

TEST(PivverySettings, OnlyAStoredBooleanTurnsASwitchOff) {
    struct Case { const char* name; std::optional<Plist> stored; bool read; };
    const Case cases[] = {
        {"false", Plist(false), false},
        {"true", Plist(true), true},
        {"missing", std::nullopt, true},
        {"a text", Plist("false"), true},
        {"zero", Plist(0), true},
        {"a date", Plist(Date{0}), true},
    };
    for (const auto& c : cases) {
        MemoryStore::Values values;
        if (c.stored)
            for (const char* key : {"enabled", "highlightOn", "hideWhenStill", "clicksOn"})
                values.emplace(key, *c.stored);
        MemoryStore store(values);
        const Settings s(store);
        EXPECT_EQ(s.enabled(), c.read) << c.name;
        EXPECT_EQ(s.highlightOn(), c.read) << c.name;
        EXPECT_EQ(s.hideWhenStill(), c.read) << c.name;
        EXPECT_EQ(s.clicksOn(), c.read) << c.name;
    }
}

TEST(PivverySettings, UnknownStyleAndEasingWordsReadAsRingAndEaseOut) {
    MemoryStore known({{"highlightStyle", Plist("disc")}, {"easing", Plist("easeInOut")}});
    EXPECT_EQ(Settings(known).highlightStyle(), HighlightStyle::disc);
    EXPECT_EQ(Settings(known).easing(), Easing::easeInOut);
    for (const Plist& unknown : {Plist("Disc"), Plist("square"), Plist(""), Plist(1)}) {
        MemoryStore store({{"highlightStyle", unknown}, {"easing", unknown}});
        EXPECT_EQ(Settings(store).highlightStyle(), HighlightStyle::ring);
        EXPECT_EQ(Settings(store).easing(), Easing::easeOut);
    }
}

TEST(PivverySettings, StoredColoursReadInEitherCaseAfterAHashAndOtherwiseTakeTheDefault) {
    struct Case { const char* name; Plist stored; const char* read; };
    const Case cases[] = {
        {"upper case", Plist("1A2B3C"), "1A2B3C"},
        {"lower case with a hash", Plist("#1a2b3c"), "1A2B3C"},
        {"three digits", Plist("FD6"), "FFD60A"},
        {"six characters not all digits", Plist("FFD6XZ"), "FFD60A"},
        {"two hashes", Plist("##1A2B3C"), "FFD60A"},
        {"a number", Plist(0xFFFFFF), "FFD60A"},
    };
    for (const auto& c : cases) {
        MemoryStore store({{"highlightColour", c.stored}});
        EXPECT_EQ(Hex::text(Settings(store).highlightColour()), c.read) << c.name;
    }
    MemoryStore clicks({{"leftClickColour", Plist("00ff00")}, {"rightClickColour", Plist("nope")}});
    const Settings s(clicks);
    EXPECT_EQ(s.leftClickColour(), (Colour{0, 1, 0}));
    EXPECT_EQ(Hex::text(s.rightClickColour()), "FF453A");
}

TEST(PivverySettings, AssignedNumbersAreHeldAndStoredBounded) {
    MemoryStore store;
    Settings s(store);
    s.setHighlightOpacity(0);
    EXPECT_EQ(s.highlightOpacity(), 0.1);
    EXPECT_EQ(*store.object("highlightOpacity"), Plist(0.1));
    s.setIdleDelay(nan);
    EXPECT_EQ(s.idleDelay(), 2.5);
    EXPECT_EQ(*store.object("idleDelay"), Plist(2.5));
    s.setHighlightSize(500);
    EXPECT_EQ(*store.object("highlightSize"), Plist(240.0));
    s.setRingThickness(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(*store.object("ringThickness"), Plist(5.0));
    s.setAppearTime(0);
    EXPECT_EQ(*store.object("appearTime"), Plist(0.0));
    s.setFadeTime(4);
    EXPECT_EQ(*store.object("fadeTime"), Plist(3.0));
}

TEST(PivverySettings, EachSettingIsStoredInTheFormTheNextStartReadsBack) {
    MemoryStore store;
    Settings s(store);
    s.setEnabled(false);
    s.setHighlightOn(false);
    s.setHighlightStyle(HighlightStyle::disc);
    s.setHighlightSize(96);
    s.setHighlightOpacity(0.8);
    s.setRingThickness(12);
    s.setAppearTime(0.3);
    s.setFadeTime(1.25);
    s.setEasing(Easing::linear);
    s.setHighlightColour(QColor(0x12, 0x34, 0x56));
    s.setHideWhenStill(false);
    s.setIdleDelay(7);
    s.setClicksOn(false);
    s.setLeftClickColour(QColor(0xAB, 0xCD, 0xEF));
    s.setRightClickColour(QColor(0, 0, 0));

    EXPECT_EQ(*store.object("enabled"), Plist(false));
    EXPECT_EQ(*store.object("highlightStyle"), Plist("disc"));
    EXPECT_EQ(*store.object("easing"), Plist("linear"));
    EXPECT_EQ(*store.object("highlightSize"), Plist(96.0));
    EXPECT_EQ(*store.object("highlightColour"), Plist("123456"));
    EXPECT_EQ(*store.object("leftClickColour"), Plist("ABCDEF"));
    EXPECT_EQ(*store.object("rightClickColour"), Plist("000000"));
    ASSERT_EQ(store.values().size(), Settings::keys().size());
    for (std::string_view key : Settings::keys()) EXPECT_TRUE(store.object(key)) << key;

    const Settings again(store);
    EXPECT_FALSE(again.enabled());
    EXPECT_FALSE(again.highlightOn());
    EXPECT_EQ(again.highlightStyle(), HighlightStyle::disc);
    EXPECT_EQ(again.highlightSize(), 96);
    EXPECT_EQ(again.highlightOpacity(), 0.8);
    EXPECT_EQ(again.ringThickness(), 12);
    EXPECT_EQ(again.appearTime(), 0.3);
    EXPECT_EQ(again.fadeTime(), 1.25);
    EXPECT_EQ(again.easing(), Easing::linear);
    EXPECT_EQ(again.highlightColour(), s.highlightColour());
    EXPECT_FALSE(again.hideWhenStill());
    EXPECT_EQ(again.idleDelay(), 7);
    EXPECT_FALSE(again.clicksOn());
    EXPECT_EQ(again.leftClickColour(), s.leftClickColour());
    EXPECT_EQ(again.rightClickColour(), (Colour{0, 0, 0}));
}

TEST(PivverySettings, AssignedColoursAreHeldOpaqueAndRoundedToTheirText) {
    MemoryStore store;
    Settings s(store);
    s.setHighlightColour(QColor(0x12, 0x34, 0x56, 128));
    EXPECT_EQ(s.highlightColour(), fromText("123456")) << "the same hue, opaque";
    EXPECT_EQ(*store.object("highlightColour"), Plist("123456"));

    s.setLeftClickColour(QColor::fromRgbF(0.33f, 0.61f, 0.97f));
    EXPECT_EQ(*store.object("leftClickColour"), Plist("549CF7"));
    EXPECT_EQ(s.leftClickColour(), fromText("549CF7")) << "reading it gives the rounded colour";

    // Colours given in another model are taken in sRGB.
    s.setRightClickColour(QColor::fromHsv(0, 255, 255));
    EXPECT_EQ(*store.object("rightClickColour"), Plist("FF0000"));
}

TEST(PivverySettings, AnInvalidColourIsRefusedAndTheHeldOneStoredAgain) {
    WritesKept store({{"highlightColour", Plist("#abcdef")}});
    Settings s(store);
    int changes = 0;
    s.onChange = [&] { ++changes; };
    s.setHighlightColour(QColor());
    EXPECT_EQ(Hex::text(s.highlightColour()), "ABCDEF");
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].second, Plist("ABCDEF"));
    EXPECT_EQ(changes, 1);
}

TEST(PivverySettings, NormalisingIsOpaqueRoundedAndDoneOnce) {
    const auto once = normalised(QColor::fromRgbF(0.2f, 0.5f, 0.9f, 0.5f));
    ASSERT_TRUE(once);
    EXPECT_EQ(qColor(*once).alphaF(), 1);
    EXPECT_EQ(normalised(qColor(*once)), once);
    EXPECT_EQ(Hex::text(*once), "3380E6");
    EXPECT_EQ(normalised(QColor()), std::nullopt);
}

TEST(PivverySettings, EveryAssignmentWritesAndTellsTheOwnerRepeatsIncluded) {
    WritesKept store;
    Settings s(store);
    s.setClicksOn(true);  // before the owner listens: written, told to nobody
    ASSERT_EQ(store.writes.size(), 1u);

    int changes = 0;
    s.onChange = [&] { ++changes; };
    s.setHighlightSize(72);
    s.setHighlightSize(72);
    s.setEnabled(true);
    s.setEnabled(true);
    s.setHighlightColour(QColor(0xFF, 0xD6, 0x0A));
    s.setHighlightColour(QColor(0xFF, 0xD6, 0x0A));
    s.setEasing(Easing::easeOut);
    s.setEasing(Easing::easeOut);
    EXPECT_EQ(changes, 8);
    ASSERT_EQ(store.writes.size(), 9u);
    const std::vector<std::string> keys{"clicksOn", "highlightSize", "highlightSize", "enabled", "enabled",
                                        "highlightColour", "highlightColour", "easing", "easing"};
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.writes[i].first, keys[i]);
}

TEST(PivverySettings, TheOwnerIsToldAfterTheValueIsHeldAndStored) {
    MemoryStore store;
    Settings s(store);
    std::optional<double> seen;
    std::optional<Plist> stored;
    s.onChange = [&] {
        seen = s.highlightSize();
        stored = store.object("highlightSize");
    };
    s.setHighlightSize(10);
    EXPECT_EQ(seen, 24);
    EXPECT_EQ(stored, Plist(24.0));
}

}  // namespace
}  // namespace ulv::pivvery
