// The build lays every program out as a bundle, and the hub's bundle carries the five tool apps.
#include "Platform/Bundle/BundleInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct Program {
    const char* codeName;
    const char* displayName;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.displayName; }

const Program toolApps[] = {
    {"Fennic", "Dulmere"}, {"Orrelan", "Quistel"}, {"Zentrel", "Brellide"}, {"Pivvery", "Ostravel"}, {"Halvane", "Pellinor"},
};

fs::path builtBundle(const Program& p) {
    return fs::path(ULV_SOURCE_DIR) / "apps" / p.codeName / "build" / (std::string(p.displayName) + ".app");
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void expectBundle(const fs::path& bundle, const Program& p) {
    auto info = ulv::BundleInfo::read(bundle.string());
    ASSERT_TRUE(info) << bundle;
    // A development build: the development flavor's identifier.
    EXPECT_EQ(info->identifier(), "com.quembly." + lower(p.codeName) + ".dev");
    EXPECT_EQ(info->stringForKey("CFBundleExecutable"), p.codeName);
    EXPECT_EQ(info->stringForKey("CFBundleName"), p.displayName);
    EXPECT_EQ(info->stringForKey("SuiteAppName"), p.displayName);
    EXPECT_EQ(info->stringForKey("SuiteCodeName"), p.codeName);
    for (const char* key : {"SourceCommit", "CFBundleShortVersionString", "CFBundleVersion"}) {
        auto value = info->stringForKey(key);
        ASSERT_TRUE(value) << key;
        EXPECT_FALSE(value->empty()) << key;
    }
    auto executable = bundle / "Contents/MacOS" / p.codeName;
    struct stat st {};
    ASSERT_EQ(::stat(executable.c_str(), &st), 0) << executable;
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_TRUE(info->resourcePath("MenuBarIcon", "svg"));
}

class BundleLayout : public testing::TestWithParam<Program> {};

TEST_P(BundleLayout, eachToolAppIsBuiltAsItsOwnBundleAndCarriedByTheHub) {
    expectBundle(builtBundle(GetParam()), GetParam());
    auto hub = builtBundle({"Marrowick", "Ulvastra"});
    expectBundle(hub / "Contents/Library/Suite" / (std::string(GetParam().displayName) + ".app"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ToolApps, BundleLayout, testing::ValuesIn(toolApps),
                         [](const auto& info) { return std::string(info.param.codeName); });

TEST(BundleLayout, theHubIsUlvastraAndCarriesExactlyTheFiveToolApps) {
    auto hub = builtBundle({"Marrowick", "Ulvastra"});
    expectBundle(hub, {"Marrowick", "Ulvastra"});
    std::set<std::string> carried;
    for (const auto& entry : fs::directory_iterator(hub / "Contents/Library/Suite")) carried.insert(entry.path().filename());
    EXPECT_EQ(carried, (std::set<std::string>{"Brellide.app", "Dulmere.app", "Ostravel.app", "Pellinor.app", "Quistel.app"}));
}

}  // namespace
