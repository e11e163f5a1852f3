// What one reading may take: each caller's limits on the input and on the value it expands into, and
// the memory a hostile list can make the reader hold.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/tests/BinaryBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace ulv {
namespace {

using test::appendBigEndian;
using test::BinaryLayout;
using test::bplist;
using test::Bytes;

// An array marker with its count in a following 8-byte integer.
Bytes arrayOf(std::uint64_t count) {
    Bytes marker{0xAF, 0x13};
    appendBigEndian(marker, count, 8);
    return marker;
}

// One array naming the same object `times` times, with one-byte references.
Bytes oneValueNamed(std::uint64_t times, Bytes value) {
    Bytes array = arrayOf(times);
    array.insert(array.end(), times, 0x01);
    return bplist({array, value}, BinaryLayout().sizes(8, 1));
}

// An array of `outer` references to one array of `inner` references to one short text.
Bytes sharedArrayNamed(std::uint64_t outer, std::uint64_t inner) {
    Bytes top = arrayOf(outer);
    top.insert(top.end(), outer, 0x01);
    Bytes middle = arrayOf(inner);
    middle.insert(middle.end(), inner, 0x02);
    return bplist({top, middle, {0x51, 'x'}}, BinaryLayout().sizes(8, 1));
}

std::string textArray(std::size_t count, std::string_view open, std::string_view item, std::string_view close) {
    std::string s(open);
    for (std::size_t i = 0; i < count; ++i) s += item;
    return s += close;
}

struct LimitCase {
    const char* what;
    Bytes bytes;
    PropertyList::Limits limits;
    bool read;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, AListIsReadOnlyWithinBoth) {
    const auto& c = GetParam();
    EXPECT_EQ(PropertyList::read(c.bytes, c.limits).has_value(), c.read);
}

// Room for about twice what a case's value takes, and for about half of it.
constexpr std::size_t slot = sizeof(Plist);
constexpr PropertyList::Limits roomFor(std::size_t values) { return {1 << 20, 2 * values * slot}; }
constexpr PropertyList::Limits halfOf(std::size_t values) { return {1 << 20, values / 2 * slot}; }

Bytes longText() {
    Bytes text{0x5F, 0x10, 200};
    text.insert(text.end(), 200, 'a');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Limits,
    ::testing::Values(
        LimitCase{"InputAtItsLimit", bytesOf("\"" + std::string(98, 'a') + "\""), {100, 4096}, true},
        LimitCase{"InputOverItsLimit", bytesOf("\"" + std::string(99, 'a') + "\""), {100, 4096}, false},
        LimitCase{"BinaryNamingOneValueWithinTheValueLimit", oneValueNamed(1000, {0x09}), roomFor(1000), true},
        LimitCase{"BinaryNamingOneValueBeyondTheValueLimit", oneValueNamed(1000, {0x09}), halfOf(1000), false},
        // 100 copies of 200 bytes: the values' slots alone would fit.
        LimitCase{"BinarySharedTextCountsItsBytesAtEachPlace", oneValueNamed(100, longText()), {1 << 20, 101 * slot + 10000},
                  false},
        LimitCase{"BinarySharedArraysWithinTheValueLimit", sharedArrayNamed(100, 100), roomFor(10000), true},
        LimitCase{"BinarySharedArraysBeyondTheValueLimit", sharedArrayNamed(100, 100), halfOf(10000), false},
        LimitCase{"XmlItemsWithinTheValueLimit",
                  bytesOf(textArray(1000, "<plist><array>", "<true/>", "</array></plist>")), roomFor(1000), true},
        LimitCase{"XmlItemsBeyondTheValueLimit",
                  bytesOf(textArray(1000, "<plist><array>", "<true/>", "</array></plist>")), halfOf(1000), false},
        LimitCase{"TextFormatItemsWithinTheValueLimit", bytesOf(textArray(1000, "(", "a,", "b)")), roomFor(1000), true},
        LimitCase{"TextFormatItemsBeyondTheValueLimit", bytesOf(textArray(1000, "(", "a,", "b)")), halfOf(1000), false}),
    [](const auto& info) { return std::string(info.param.what); });

// The peak of this process's resident memory since the last reset, and what it holds now, in bytes.
struct Memory {
    static void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
    static std::size_t field(const std::string& name) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1)) * 1024;
        return 0;
    }
};

struct Amplifying {
    const char* what;
    Bytes (*make)();
};

void PrintTo(const Amplifying& c, std::ostream* os) { *os << c.what; }

class AmplifyingList : public ::testing::TestWithParam<Amplifying> {};

// A list a few megabytes long that names its objects so often that it would take gigabytes as a value.
// The reader gives up once the value would exceed its limit, and never holds much more than that: the
// bound allows for the allocator's own overhead, sanitizers included.
TEST_P(AmplifyingList, IsRefusedWithTheMemoryHeldUnderItsLimit) {
    const Bytes bytes = GetParam().make();
    const std::size_t bound = PropertyList::standardLimits.valueBytes / 2 * 3;
    Memory::resetPeak();
    const std::size_t before = Memory::field("VmRSS");
    EXPECT_FALSE(PropertyList::read(bytes));
    const std::size_t peak = Memory::field("VmHWM");
    EXPECT_LT(peak - std::min(peak, before), bound) << (peak - std::min(peak, before)) / (1 << 20) << " MiB";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AmplifyingList,
    ::testing::Values(Amplifying{"OneArrayNamingOneValueSixtyMillionTimes", [] { return oneValueNamed(60'000'000, {0x09}); }},
                      Amplifying{"ManyNamesOfOneArrayOfManyNames", [] { return sharedArrayNamed(2'000'000, 60); }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ulv
