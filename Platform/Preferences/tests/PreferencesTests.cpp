// One domain shared by instances and processes: changes seen on the next read, damaged files left alone.
#include "Platform/Preferences/Preferences.h"

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace ulv {
namespace {

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        env_ = Places::Environment::fromTable({{"HOME", root_}, {"XDG_CONFIG_HOME", root_ + "/config"}});
    }

    std::string file() const { return root_ + "/config/Ulvastra/com.quembly.test.plist"; }
    std::string contents() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void putFile(const std::string& bytes) const {
        std::filesystem::create_directories(root_ + "/config/Ulvastra");
        std::ofstream(file(), std::ios::binary) << bytes;
    }

    test::TemporaryFolder folder_{"preferences"};
    std::string root_ = folder_.path();
    Places::Environment env_;
};

TEST_F(PreferencesTest, DomainLivesInItsFileInTheBinaryFormat) {
    Preferences prefs("com.quembly.test", env_);
    EXPECT_EQ(prefs.file(), file());
    ASSERT_EQ(prefs.setValue("k", Plist("v")), std::nullopt);
    EXPECT_TRUE(contents().starts_with("bplist00"));
    auto read = PropertyList::read(contents());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Plist(Plist::Dictionary{{"k", Plist("v")}}));
}

TEST_F(PreferencesTest, ARetiredDomainIsNeverWrittenBackIntoBeing) {
    Preferences prefs("com.quembly.retired", env_);
    Preferences::retire("com.quembly.retired");
    EXPECT_TRUE(prefs.setValue("k", Plist("v")));
    EXPECT_TRUE(prefs.removeValue("k"));
    EXPECT_FALSE(std::filesystem::exists(*prefs.file()));
    EXPECT_EQ(Preferences("com.quembly.test", env_).setValue("k", Plist("v")), std::nullopt) << "another domain";
}

struct Step {
    const char* key;
    std::optional<Plist> value;  // none: remove
    std::vector<std::string> keysAfter;
};

TEST_F(PreferencesTest, WriteOfOneInstanceIsSeenByTheNextReadOfAnother) {
    Preferences writer("com.quembly.test", env_);
    Preferences reader("com.quembly.test", env_);
    const Step steps[] = {
        {"count", Plist(1), {"count"}},
        {"name", Plist("Fennic"), {"count", "name"}},
        {"count", Plist(2), {"count", "name"}},
        {"nested", Plist(Plist::Dictionary{{"list", Plist(Plist::Array{Plist(true), Plist(Date{12.5})})},
                                           {"bytes", Plist(Plist::Data{0, 1, 255})}}),
         {"count", "name", "nested"}},
        {"name", std::nullopt, {"count", "nested"}},
        {"absent", std::nullopt, {"count", "nested"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        auto problem = step.value ? writer.setValue(step.key, *step.value) : writer.removeValue(step.key);
        ASSERT_EQ(problem, std::nullopt);
        EXPECT_EQ(reader.valueForKey(step.key), step.value);
        EXPECT_EQ(reader.allKeys(), step.keysAfter);
        EXPECT_EQ(writer.allKeys(), step.keysAfter);
    }
}

TEST_F(PreferencesTest, WriteKeepsKeysAnotherInstanceWroteSinceItLastRead) {
    Preferences first("com.quembly.test", env_);
    Preferences second("com.quembly.test", env_);
    EXPECT_EQ(second.allKeys(), std::vector<std::string>{});  // second now holds the empty domain
    ASSERT_EQ(first.setValue("a", Plist(1)), std::nullopt);
    ASSERT_EQ(second.setValue("b", Plist(2)), std::nullopt);
    ASSERT_EQ(first.removeValue("zzz"), std::nullopt);
    EXPECT_EQ(Preferences("com.quembly.test", env_).allKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(first.valueForKey("b"), Plist(2));
}

TEST_F(PreferencesTest, WriteOfAnotherProcessIsSeenAndKeepsOurKeys) {
    Preferences ours("com.quembly.test", env_);
    ASSERT_EQ(ours.setValue("ours", Plist("kept")), std::nullopt);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preferences theirs("com.quembly.test", env_);
        bool ok = !theirs.setValue("theirs", Plist(42)) && theirs.valueForKey("ours") == Plist("kept");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ours.valueForKey("theirs"), Plist(42));
    EXPECT_EQ(ours.valueForKey("ours"), Plist("kept"));
}

struct DamagedCase {
    const char* name;
    std::function<std::string()> bytes;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

const DamagedCase damagedCases[] = {
    {"Truncated",
     [] {
         std::string whole = asText(PropertyList::writeBinary(Plist(Plist::Dictionary{{"key", Plist("value")}})));
         return whole.substr(0, whole.size() - 9);
     }},
    {"Garbage", [] { return std::string("\x01\x7f garbage \xff\xfe", 14); }},
    {"Empty", [] { return std::string(); }},
    {"ArrayNotDictionary", [] { return asText(PropertyList::writeBinary(Plist(Plist::Array{Plist(1)}))); }},
    {"TextNotDictionary", [] { return *PropertyList::writeXml(Plist("just a text")); }},
};

class DamagedDomain : public PreferencesTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedDomain, ReadsAsEmptyAndIsLeftUntilTheNextWrite) {
    const std::string damaged = GetParam().bytes();
    putFile(damaged);
    Preferences prefs("com.quembly.test", env_);
    EXPECT_EQ(prefs.valueForKey("key"), std::nullopt);
    EXPECT_EQ(prefs.allKeys(), std::vector<std::string>{});
    EXPECT_EQ(contents(), damaged);
    ASSERT_EQ(prefs.setValue("fresh", Plist(true)), std::nullopt);
    EXPECT_EQ(PropertyList::read(contents()), Plist(Plist::Dictionary{{"fresh", Plist(true)}}));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDomain, testing::ValuesIn(damagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, DomainWrittenAsXmlByOthersIsRead) {
    putFile(*PropertyList::writeXml(Plist(Plist::Dictionary{{"k", Plist(7)}})));
    EXPECT_EQ(Preferences("com.quembly.test", env_).valueForKey("k"), Plist(7));
}

struct FailingCase {
    const char* name;
    const char* domain;
    bool configUnderAFile;
    const char* problemMentions;
    friend void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }
};

const FailingCase failingCases[] = {
    {"DomainIsNoFileName", "../escape", false, "has no file"},
    {"FolderCannotBeMade", "com.quembly.test", true, "cannot be made"},
};

class FailingWrite : public PreferencesTest, public testing::WithParamInterface<FailingCase> {};

TEST_P(FailingWrite, IsReportedAndChangesNothing) {
    const FailingCase& c = GetParam();
    Places::Environment env = env_;
    if (c.configUnderAFile) {
        std::ofstream(root_ + "/plain") << "x";
        env = Places::Environment::fromTable({{"HOME", root_}, {"XDG_CONFIG_HOME", root_ + "/plain/config"}});
    }
    Preferences prefs(c.domain, env);
    auto problem = prefs.setValue("k", Plist(1));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.problemMentions), std::string::npos) << *problem;
    EXPECT_EQ(prefs.valueForKey("k"), std::nullopt);
    EXPECT_TRUE(prefs.removeValue("k"));
}

INSTANTIATE_TEST_SUITE_P(Table, FailingWrite, testing::ValuesIn(failingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ulv
