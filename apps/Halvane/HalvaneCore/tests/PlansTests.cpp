// The plan's texts name the suite's apps by the names a person knows them by.
#include "HalvaneCore/Plans/Plans.h"

#include <gtest/gtest.h>

namespace ulv {
namespace {

TEST(Plans, TheLinesNameTheBoardAppAndTheHubAndTheNoteNamesThisApp) {
    const auto lines = Plans::lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Let you choose which boards each agent can see in Tamsory so it can tell which project or "
                        "window you mean.");
    EXPECT_EQ(lines[2], "Let you decide whether each agent can read or write files on those boards and use the "
                        "Ulvastra apps to arrange your desktop.");
    EXPECT_EQ(Plans::note(), "Pellinor can't connect to agents or give them access to your desktop yet.");
}

}  // namespace
}  // namespace ulv
