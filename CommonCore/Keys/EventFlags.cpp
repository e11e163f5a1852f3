// One table between the stored event flags and the suite's modifier bits.
#include "CommonCore/Keys/EventFlags.h"

#include "CommonCore/Keys/SuiteKeys.h"

#include <array>

namespace ulv::EventFlags {

namespace {

struct Row {
    std::uint64_t flag;
    int bit;
};

constexpr std::array<Row, 4> rows{{
    {shift, SuiteKeys::shift},
    {control, SuiteKeys::control},
    {option, SuiteKeys::option},
    {command, SuiteKeys::command},
}};

}  // namespace

int suiteKeys(std::uint64_t flags) {
    int bits = 0;
    for (const Row& row : rows)
        if (flags & row.flag) bits |= row.bit;
    return bits;
}

std::uint64_t fromSuiteKeys(std::int64_t suiteKeys) {
    std::uint64_t flags = 0;
    for (const Row& row : rows)
        if (suiteKeys & row.bit) flags |= row.flag;
    return flags;
}

}  // namespace ulv::EventFlags
