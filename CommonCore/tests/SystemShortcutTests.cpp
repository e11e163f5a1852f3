// Cleaning the system's shortcuts into suite modifier bits.
#include "CommonCore/Keys/SystemShortcut.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

using SuiteKeys::SystemShortcut;
using Raw = SystemShortcut::Raw;

constexpr std::int64_t carbonControl = 4096, carbonOption = 2048, carbonShift = 512, carbonCommand = 256,
                       carbonFn = 131072, carbonCapsLock = 1024;

TEST(SystemShortcut, CleanedKeepsEnabledKeyedShortcutsInSuiteBits) {
    struct Row {
        std::string_view name;
        Raw raw;
        std::optional<SystemShortcut> cleaned;
    };
    const Row table[] = {
        {"disabled", Raw(49, carbonCommand, false), std::nullopt},
        {"no key", Raw(65535, carbonCommand, true), std::nullopt},
        {"negative key code", Raw(-1, carbonCommand, true), std::nullopt},
        {"Fn with Control on the up arrow", Raw(126, carbonFn | carbonControl, true), SystemShortcut(1, 126)},
        {"Fn on F5", Raw(96, carbonFn, true), SystemShortcut(0, 96)},
        {"Fn on Forward Delete", Raw(117, carbonFn | carbonOption, true), SystemShortcut(2, 117)},
        {"Fn on A", Raw(0, carbonFn | carbonControl, true), std::nullopt},
        {"Fn on Space", Raw(49, carbonFn | carbonCommand, true), std::nullopt},
        {"Control with Command", Raw(12, carbonControl | carbonCommand, true), SystemShortcut(9, 12)},
        {"all four", Raw(40, carbonControl | carbonOption | carbonShift | carbonCommand, true),
         SystemShortcut(15, 40)},
        {"Shift alone", Raw(40, carbonShift, true), SystemShortcut(4, 40)},
        {"Caps Lock dropped", Raw(40, carbonCapsLock | carbonOption, true), SystemShortcut(2, 40)},
        {"no modifiers", Raw(122, 0, true), SystemShortcut(0, 122)},
        {"highest real key code", Raw(65534, carbonCommand, true), SystemShortcut(8, 65534)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.name));
        auto cleaned = SystemShortcut::cleaned({row.raw});
        const auto expected = row.cleaned ? std::vector<SystemShortcut>{*row.cleaned} : std::vector<SystemShortcut>{};
        EXPECT_EQ(cleaned, expected);
    }
}

TEST(SystemShortcut, FnCountsOnlyOnKeysThatCarryItThemselves) {
    // The keys with fixed labels, less Space, Return, Tab, Delete, Esc and Enter.
    const std::int64_t carriesFn[] = {123, 124, 125, 126, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103,
                                      111, 105, 107, 113, 106, 64, 79, 80, 90, 115, 119, 116, 121, 117, 114};
    for (auto keyCode : carriesFn) {
        SCOPED_TRACE(keyCode);
        EXPECT_EQ(SystemShortcut::cleaned({Raw(keyCode, carbonFn | carbonShift, true)}),
                  std::vector<SystemShortcut>{SystemShortcut(4, keyCode)});
    }
    for (std::int64_t keyCode : {49, 36, 48, 51, 53, 76, 0, 12, 127}) {
        SCOPED_TRACE(keyCode);
        EXPECT_TRUE(SystemShortcut::cleaned({Raw(keyCode, carbonFn | carbonShift, true)}).empty());
        EXPECT_EQ(SystemShortcut::cleaned({Raw(keyCode, carbonShift, true)}),
                  std::vector<SystemShortcut>{SystemShortcut(4, keyCode)});
    }
}

TEST(SystemShortcut, CleanedKeepsOrderAndDuplicates) {
    const std::vector<Raw> raw{Raw(12, carbonCommand, true), Raw(49, carbonCommand, false),
                               Raw(40, carbonControl, true), Raw(12, carbonCommand, true)};
    EXPECT_EQ(SystemShortcut::cleaned(raw),
              (std::vector<SystemShortcut>{SystemShortcut(8, 12), SystemShortcut(1, 40), SystemShortcut(8, 12)}));
}

}  // namespace
}  // namespace ulv
