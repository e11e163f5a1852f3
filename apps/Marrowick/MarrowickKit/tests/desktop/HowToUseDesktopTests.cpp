// The How to Use window as a person sees it on a real desktop: its picture, with the app's row drawn.
#include "../HowToUseFixture.h"
#include "../PictureChecks.h"

namespace ulv::marrowick {
namespace {

struct HowToUseOnADesktop : HowToUseFixture {};

TEST_F(HowToUseOnADesktop, TheWindowShowsTheHeaderTheAppsRowAndTheKeysButton) {
    publishKeysAndTour(*this);
    open();
    ASSERT_TRUE(ulv::test::runUntil([&] { return howTo->window()->isSeen(); }));
    const QImage shown = pictures::picture(howTo->window(), "how-to-use");
    auto* fennicRow = row(Suite::App::fennic);
    ASSERT_TRUE(fennicRow);
    const QRect box(fennicRow->mapTo(howTo->window(), QPoint()), fennicRow->size());
    EXPECT_GT(pictures::inkIn(shown, box), 200) << "the row's name and text are drawn";
    auto* keysButton = howTo->window()->findChild<QPushButton*>("howToUse.keys");
    const QRect button(keysButton->mapTo(howTo->window(), QPoint()), keysButton->size());
    EXPECT_GT(pictures::inkIn(shown, button), 20) << "the button's title is drawn";
    const QRect header(0, 0, shown.width(), box.top() - 10);
    EXPECT_GT(pictures::inkIn(shown, header), 200) << "the header is drawn above the box";
}

}  // namespace
}  // namespace ulv::marrowick
