// The settings over the app's real user defaults: a preferences file in a temporary home.
#include "PivveryKit/Settings/Settings.h"

#include "PivveryCore/Rules/Hex.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "Platform/Places/Places.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace ulv::pivvery {
namespace {

constexpr std::string_view domain = "com.quembly.pivvery.dev.test";

// The domain's file as another program would read it.
Plist::Dictionary onDisk(const Places::Environment& env) {
    const auto file = Places::preferencesFile(domain, env);
    if (!file) return {};
    std::ifstream in(*file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = PropertyList::read(bytes);
    if (!value || !value->asDictionary()) return {};
    return *value->asDictionary();
}

TEST(PivverySettingsLive, AssignmentsReachTheFileWithTheirKindsAndTheNextStartReadsThemBack) {
    test::Sandbox home("pivvery-settings");
    const auto env = Places::Environment::fromTable(home.variables());
    {
        UserDefaultsStore defaults(std::string(domain), env);
        // Keys of other parts in the same domain are neither read nor written.
        defaults.set(Plist(true), "hideMenuBarIcon");
        Settings s(defaults);
        s.setHideWhenStill(false);
        s.setIdleDelay(4);
        s.setEasing(Easing::easeIn);
        s.setRightClickColour(QColor(0x11, 0x22, 0x33));
    }
    const auto file = onDisk(env);
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file.at("hideMenuBarIcon"), Plist(true));
    EXPECT_EQ(file.at("hideWhenStill"), Plist(false));
    EXPECT_EQ(file.at("idleDelay"), Plist(4.0));
    EXPECT_EQ(file.at("easing"), Plist("easeIn"));
    EXPECT_EQ(file.at("rightClickColour"), Plist("112233"));

    UserDefaultsStore again(std::string(domain), env);
    const Settings next(again);
    EXPECT_FALSE(next.hideWhenStill());
    EXPECT_EQ(next.idleDelay(), 4);
    EXPECT_EQ(next.easing(), Easing::easeIn);
    EXPECT_EQ(Hex::text(next.rightClickColour()), "112233");
    EXPECT_TRUE(next.enabled());
}

TEST(PivverySettingsLive, ValuesAnotherProgramWroteAreBoundedWhenRead) {
    test::Sandbox home("pivvery-settings-others");
    const auto env = Places::Environment::fromTable(home.variables());
    UserDefaultsStore writer(std::string(domain), env);
    writer.set(Plist(500), "highlightSize");
    writer.set(Plist("big"), "ringThickness");
    writer.set(Plist("yes"), "enabled");
    writer.set(Plist("#0a84ff"), "highlightColour");

    UserDefaultsStore reader(std::string(domain), env);
    const Settings s(reader);
    EXPECT_EQ(s.highlightSize(), 240);
    EXPECT_EQ(s.ringThickness(), 5);
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(Hex::text(s.highlightColour()), "0A84FF");
    EXPECT_EQ(onDisk(env).at("highlightSize"), Plist(500)) << "reading writes nothing back";
}

}  // namespace
}  // namespace ulv::pivvery
