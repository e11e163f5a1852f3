// How a program's name, code name, version and commit are read from its information dictionary.
#include "CommonKit/Life/AppInfo.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

struct InfoCase {
    const char* name;
    Plist::Dictionary info;
    bool noDictionary = false;
    std::string appName;
    std::string codeName;
    std::string version;
    std::string versionAndCommit;
    friend void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }
};

class AppInfoFromDictionary : public testing::TestWithParam<InfoCase> {};

TEST_P(AppInfoFromDictionary, FallsThroughToTheNextSourceForMissingOrNonTextValues) {
    const InfoCase& c = GetParam();
    const Plist::Dictionary* info = c.noDictionary ? nullptr : &c.info;
    EXPECT_EQ(AppInfo::nameIn(info, "probe"), c.appName);
    EXPECT_EQ(AppInfo::codeNameIn(info, "probe"), c.codeName);
    EXPECT_EQ(AppInfo::versionIn(info), c.version);
    EXPECT_EQ(AppInfo::joined(AppInfo::versionIn(info), AppInfo::commitIn(info)), c.versionAndCommit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppInfoFromDictionary,
    testing::Values(
        InfoCase{"AllKeys",
                 {{"SuiteAppName", Plist("Dulmere")},
                  {"CFBundleName", Plist("Other")},
                  {"SuiteCodeName", Plist("Fennic")},
                  {"CFBundleShortVersionString", Plist("1.4")},
                  {"CFBundleVersion", Plist("212")},
                  {"SourceCommit", Plist("a1b2c3")}},
                 false, "Dulmere", "Fennic", "1.4 (212)", "1.4 (212) a1b2c3"},
        InfoCase{"AppNameANumberFallsToBundleName",
                 {{"SuiteAppName", Plist(7)}, {"CFBundleName", Plist("Quistel")}},
                 false, "Quistel", "probe", "dev", "dev"},
        InfoCase{"NoNameKeysGiveTheProcessName", {}, false, "probe", "probe", "dev", "dev"},
        InfoCase{"BuildWithoutShortVersion", {{"CFBundleVersion", Plist("212")}}, false, "probe", "probe",
                 "dev (212)", "dev (212)"},
        InfoCase{"CodeNameANumberFallsToTheProcessName", {{"SuiteCodeName", Plist(true)}}, false, "probe", "probe",
                 "dev", "dev"},
        InfoCase{"CommitNotATextIsNone", {{"SourceCommit", Plist(12)}}, false, "probe", "probe", "dev", "dev"},
        InfoCase{"NoDictionaryAtAll", {}, true, "probe", "probe", "dev", "dev"}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace ulv
