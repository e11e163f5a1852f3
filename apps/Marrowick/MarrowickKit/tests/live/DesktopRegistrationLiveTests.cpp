// The desktop entry the hub writes for an installed bundle, read back as the desktop reads it: the
// name the program goes by when it runs is the entry's name and its StartupWMClass, the class every
// window of that program carries, whichever of the bundle's keys gives that name.
#include "MarrowickKit/Install/DesktopRegistration.h"

#include "Platform/Apps/DesktopEntry.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <variant>

namespace ulv::marrowick {
namespace {

struct Naming {
    const char* what;
    const char* bundleName;
    Plist::Dictionary keys;
    const char* expected;
};

class DesktopRegistrationLiveTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox_.enter(); }
    test::Sandbox sandbox_{"desktop-registration"};
};

TEST_F(DesktopRegistrationLiveTest, TheEntryNamesAndMatchesTheProgramByTheNameItGoesBy) {
    const std::vector<Naming> cases{
        {"a suite program: its display name, not its code name", "Quistel",
         {{"SuiteAppName", Plist("Quistel")}, {"CFBundleName", Plist("Quistel")}, {"SuiteCodeName", Plist("Orrelan")}},
         "Quistel"},
        {"the suite's name of the app before the bundle's", "Dulmere",
         {{"SuiteAppName", Plist("Dulmere")}, {"CFBundleName", Plist("Dulmere Beta")}}, "Dulmere"},
        {"the bundle's name without the suite's", "Ostravel", {{"CFBundleName", Plist("Ostravel")}}, "Ostravel"},
        {"the bundle folder's name without either", "Pellinor", {}, "Pellinor"},
        {"a name that begins with a blank and holds a backslash", "Odd", {{"SuiteAppName", Plist(" Odd\\Name")}},
         " Odd\\Name"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string id = "org.example.naming" + std::to_string(++n);
        Plist::Dictionary info = c.keys;
        info["CFBundleIdentifier"] = Plist(id);
        info["CFBundleExecutable"] = Plist("Program");
        const std::string folder = sandbox_.path() + "/Applications/" + std::to_string(n);
        test::TemporaryBundle::make(folder, c.bundleName, "Program", "/bin/true", info);
        ASSERT_EQ(DesktopRegistration::registerBundle(folder + "/" + c.bundleName + ".app"), std::nullopt) << c.what;

        const auto read = DesktopEntries::at(*DesktopRegistration::entryFile(id));
        const auto* entry = std::get_if<DesktopEntry>(&read);
        ASSERT_TRUE(entry) << c.what << ": " << std::get<std::string>(read);
        EXPECT_EQ(entry->name, c.expected) << c.what;
        EXPECT_EQ(entry->startupWMClass, std::optional<std::string>(c.expected)) << c.what;
    }
}

}  // namespace
}  // namespace ulv::marrowick
