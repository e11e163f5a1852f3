// Our reader and writers against plistlib, an implementation we did not write: committed output of it,
// and, when python3 is on the machine, a live exchange in both directions.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/Canonical.h"
#include "Platform/PropertyList/tests/SampleValues.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using PropertyList::Format;
using test::SampleValue;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool pythonHasPlistlib() {
    static const bool has = std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
    return has;
}

// Runs the check script on a file: its canonical text of what plistlib loaded, or none when it failed.
std::optional<std::string> plistlibCheck(const fs::path& in, const fs::path& outBinary, const fs::path& outXml) {
    auto ran = test::ChildProcess::run(
        {"python3", std::string(ULV_TEST_DATA) + "/plistlib_check.py", in.string(), outBinary.string(), outXml.string()});
    if (ran.status != 0) return std::nullopt;
    return ran.output;
}

class PlistlibCrossCheck : public ::testing::TestWithParam<SampleValue> {
protected:
    // Hands our bytes to plistlib, which must load the expected value and write it back in both formats,
    // which we must read as the expected value.
    void exchange(std::span<const std::uint8_t> ours, const Plist& expected) {
        fs::path in = dir_ / "ours", outBinary = dir_ / "theirs.binary", outXml = dir_ / "theirs.xml";
        writeFile(in, ours);
        auto seen = plistlibCheck(in, outBinary, outXml);
        ASSERT_TRUE(seen) << "plistlib could not load our bytes";
        EXPECT_EQ(*seen, test::canonical(expected));
        for (const auto& path : {outBinary, outXml}) {
            auto back = PropertyList::read(fileBytes(path));
            ASSERT_TRUE(back) << path;
            EXPECT_EQ(*back, expected) << path;
        }
    }

    test::TemporaryFolder folder_{"plistlib-check"};
    fs::path dir_ = folder_.path();
};

TEST_P(PlistlibCrossCheck, CommittedPlistlibOutputReadsAsTheValue) {
    const auto& sample = GetParam();
    fs::path folder = fs::path(ULV_TEST_DATA) / "plistlib";
    for (auto [ending, format] : {std::pair{".binary", Format::binary}, std::pair{".xml", Format::xml}}) {
        auto bytes = fileBytes(folder / (sample.name + ending));
        ASSERT_FALSE(bytes.empty()) << sample.name << ending;
        Format seen{};
        auto value = PropertyList::read(bytes, &seen);
        ASSERT_TRUE(value) << sample.name << ending;
        EXPECT_EQ(seen, format);
        EXPECT_EQ(test::canonical(*value), test::canonical(sample.value)) << sample.name << ending;
        EXPECT_EQ(*value, sample.value) << sample.name << ending;
    }
}

TEST_P(PlistlibCrossCheck, PlistlibLoadsOurBinaryAndWhatItWritesBackReads) {
    if (!pythonHasPlistlib()) GTEST_SKIP() << "python3 with plistlib is not on this machine";
    exchange(PropertyList::writeBinary(GetParam().value), GetParam().value);
}

TEST_P(PlistlibCrossCheck, PlistlibLoadsOurXmlAndWhatItWritesBackReads) {
    if (!pythonHasPlistlib()) GTEST_SKIP() << "python3 with plistlib is not on this machine";
    auto xml = PropertyList::writeXml(GetParam().value);
    ASSERT_TRUE(xml);
    exchange(std::span(reinterpret_cast<const std::uint8_t*>(xml->data()), xml->size()), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(SampleValues, PlistlibCrossCheck, ::testing::ValuesIn(test::sampleValues()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ulv
