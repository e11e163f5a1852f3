// The status-item image a bundled program finds among its resources, or finds missing.
#include "BundledProbe.h"

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;

struct IconCase {
    const char* name;
    std::optional<std::string> svg;  // none: no such resource
    std::string asked;
    std::string seen;
    friend void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }
};

class MenuBarImage : public BundledProbe, public testing::WithParamInterface<IconCase> {};

TEST_P(MenuBarImage, ComesFromTheBundlesSvgResourceOrIsNone) {
    const IconCase& c = GetParam();
    variables_["QT_QPA_PLATFORM"] = "offscreen";
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev");
    std::string resources = root_ + "/Dulmere.app/Contents/Resources";
    std::filesystem::create_directories(resources);
    if (c.svg) std::ofstream(resources + "/MenuBarIcon.svg") << *c.svg;
    Ran ran = run(probe, {"menu-icon", c.asked});
    EXPECT_EQ(ran.output, c.seen);
}

const std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"16\" viewBox=\"0 0 18 16\">"
                         "<circle cx=\"9\" cy=\"8\" r=\"6\" fill=\"black\"/></svg>";

INSTANTIATE_TEST_SUITE_P(
    Table, MenuBarImage,
    testing::Values(IconCase{"ValidSvgAtDoubleDensity", icon, "MenuBarIcon", "image 36x32 at 2\n"},
                    IconCase{"MissingResource", std::nullopt, "MenuBarIcon", "none\n"},
                    IconCase{"FileThatIsNoSvg", "not an image at all", "MenuBarIcon", "none\n"},
                    IconCase{"OtherNameIsNotThisResource", icon, "StatusIcon", "none\n"},
                    IconCase{"NameLeadingOutOfResources", icon, "../Resources/MenuBarIcon", "none\n"}),
    [](const testing::TestParamInfo<IconCase>& info) { return std::string{info.param.name}; });

struct HookCase {
    const char* name;
    std::string bundleID;
    std::optional<std::string> variable;
    std::string seen;
    friend void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }
};

class TestHookInABundle : public BundledProbe, public testing::WithParamInterface<HookCase> {};

TEST_P(TestHookInABundle, ReadsTheCodeNamedVariableInThisDevelopmentBuild) {
    const HookCase& c = GetParam();
    if (c.variable) variables_["FENNIC_TEST_HOOK"] = *c.variable;
    std::string probe = bundle("Dulmere", "Fennic", c.bundleID);
    EXPECT_EQ(run(probe, {"hook"}).output, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestHookInABundle,
    testing::Values(HookCase{"TestFlavorWithVariable", "com.quembly.fennic.dev.test", "1",
                             "variable=FENNIC_TEST_HOOK testBuild=1 on=1\n"},
                    HookCase{"TestFlavorWithoutVariable", "com.quembly.fennic.dev.test", std::nullopt,
                             "variable=FENNIC_TEST_HOOK testBuild=1 on=0\n"},
                    HookCase{"DevelopmentFlavorWithVariable", "com.quembly.fennic.dev", "1",
                             "variable=FENNIC_TEST_HOOK testBuild=0 on=1\n"}),
    [](const testing::TestParamInfo<HookCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ulv
