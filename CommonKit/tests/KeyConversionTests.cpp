// The key table and the modifier conversions at the edge between the suite and the X server.
#include "CommonKit/Desktop/KeyCodeTable.h"
#include "CommonKit/Desktop/ModifierFlags.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace ulv {
namespace {

struct KeyCase {
    std::int64_t keyCode;
    std::uint32_t keysym;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << "code " << c.keyCode << " keysym 0x" << std::hex << c.keysym; }
};

class KeyCodeTablePair : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTablePair, ConvertsBothWays) {
    EXPECT_EQ(KeyCodeTable::keysym(GetParam().keyCode), GetParam().keysym);
    EXPECT_EQ(KeyCodeTable::keyCode(GetParam().keysym), GetParam().keyCode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyCodeTablePair,
    testing::Values(KeyCase{0x00, 'a'}, KeyCase{0x0C, 'q'}, KeyCase{0x28, 'k'}, KeyCase{0x12, '1'},
                    KeyCase{0x1D, '0'}, KeyCase{0x31, ' '}, KeyCase{0x30, 0xFF09} /* Tab */,
                    KeyCase{0x24, 0xFF0D} /* Return */, KeyCase{0x35, 0xFF1B} /* Escape */,
                    KeyCase{0x33, 0xFF08} /* BackSpace */, KeyCase{0x75, 0xFFFF} /* Delete */,
                    KeyCase{0x7B, 0xFF51} /* Left */, KeyCase{0x7C, 0xFF53} /* Right */,
                    KeyCase{0x7D, 0xFF54} /* Down */, KeyCase{0x7E, 0xFF52} /* Up */,
                    KeyCase{122, 0xFFBE} /* F1 */, KeyCase{120, 0xFFBF} /* F2 */, KeyCase{99, 0xFFC0} /* F3 */,
                    KeyCase{111, 0xFFC9} /* F12 */, KeyCase{64, 0xFFCE} /* F17 */, KeyCase{90, 0xFFD1} /* F20 */,
                    KeyCase{0x4C, 0xFF8D} /* KP_Enter */, KeyCase{0x52, 0xFFB0} /* KP_0 */,
                    KeyCase{0x37, 0xFFEB} /* Super_L */, KeyCase{0x3A, 0xFFE9} /* Alt_L */));

TEST(KeyCodeTable, NoTwoCodesShareAKeysym) {
    std::set<std::uint32_t> seen;
    for (std::int64_t code = 0; code < 256; ++code) {
        auto keysym = KeyCodeTable::keysym(code);
        if (!keysym) continue;
        EXPECT_TRUE(seen.insert(*keysym).second) << "code " << code;
        EXPECT_EQ(KeyCodeTable::keyCode(*keysym), code);
    }
}

TEST(KeyCodeTable, ShiftedSymbolsAndCodesWithoutKeysAreNotInIt) {
    EXPECT_EQ(KeyCodeTable::keyCode('A'), std::nullopt);  // 'a' shifted: the key is named by its unshifted symbol
    EXPECT_EQ(KeyCodeTable::keyCode('!'), std::nullopt);
    EXPECT_EQ(KeyCodeTable::keysym(0x0A), std::nullopt);  // a key the PC keyboard has not in that place
    EXPECT_EQ(KeyCodeTable::keysym(65536), std::nullopt);
    EXPECT_EQ(KeyCodeTable::keysym(-1), std::nullopt);
}

struct ModifierCase {
    const char* name;
    int suite;
    Qt::KeyboardModifiers flags;
    std::uint16_t x11;
    std::uint64_t event;  // the stored event flags
    friend void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.name; }
};

class ModifierConversion : public testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierConversion, MapsTheFourModifiersInEveryDirection) {
    const ModifierCase& c = GetParam();
    EXPECT_EQ(ModifierFlags::suiteKeys(c.flags), c.suite);
    EXPECT_EQ(ModifierFlags::fromSuiteKeys(c.suite), c.flags);
    EXPECT_EQ(ModifierFlags::x11Flags(c.flags), c.x11);
    EXPECT_EQ(ModifierFlags::fromX11Flags(c.x11), c.flags);
    EXPECT_EQ(ModifierFlags::eventFlags(c.flags), c.event);
    EXPECT_EQ(ModifierFlags::fromEventFlags(c.event), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModifierConversion,
    testing::Values(ModifierCase{"None", 0, {}, 0, 0}, ModifierCase{"Control", 1, Qt::ControlModifier, 4, 0x40000},
                    ModifierCase{"Option", 2, Qt::AltModifier, 8, 0x80000},
                    ModifierCase{"Shift", 4, Qt::ShiftModifier, 1, 0x20000},
                    ModifierCase{"Command", 8, Qt::MetaModifier, 64, 0x100000},
                    ModifierCase{"CommandShift", 12, Qt::MetaModifier | Qt::ShiftModifier, 65, 0x120000},
                    ModifierCase{"All", 15,
                                 Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, 77,
                                 0x1e0000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModifierConversion, OtherFlagsAndBitsAreDropped) {
    EXPECT_EQ(ModifierFlags::suiteKeys(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier), 4);
    EXPECT_EQ(ModifierFlags::fromSuiteKeys(16 | 32 | 2), Qt::AltModifier);
    EXPECT_EQ(ModifierFlags::x11Flags(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0);
    // Caps Lock (2), Num Lock (16) and the pointer buttons (256) are no modifier of a gesture.
    EXPECT_EQ(ModifierFlags::fromX11Flags(2 | 16 | 256 | 64), Qt::MetaModifier);
    // Caps Lock (0x10000) and the function-key flag (0x800000) neither.
    EXPECT_EQ(ModifierFlags::fromEventFlags(0x10000 | 0x800000 | 0x40000), Qt::ControlModifier);
}

}  // namespace
}  // namespace ulv
