// Grabs on a server that does not answer in time (another client holds it): the grab is refused,
// and what the server carries out once it answers again is given back, so no key stays taken.
#include "Platform/Input/ButtonGrab.h"
#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/KeyboardGrab.h"
#include "Platform/Input/LockKeys.h"
#include "Platform/X11/Connection.h"
#include "TestSupportKit/XClient.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ulv::Input {
namespace {

X11::Deadline soon() { return X11::Deadline::after(5); }

// A client of its own that can hold the server, and try the grabs our process should have left.
using OtherClient = test::XClient;

class GrabsOfAServerThatDoesNotAnswer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyboard);
        ASSERT_TRUE(other.sync());
        X11::setDefaultTimeout(0.3);
    }
    void TearDown() override { X11::setDefaultTimeout(previousTimeout); }

    // What the server has done of ours is done once our own connection's round trip comes back.
    bool ourRequestsDone() const {
        X11::Connection& x = keyboard->connection();
        return x.reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x.raw()), soon()) != nullptr;
    }

    Keyboard* keyboard = Keyboard::shared();
    OtherClient other;
    const double previousTimeout = X11::defaultTimeout();
};

constexpr std::uint16_t superControl = Mask::mod4 | Mask::control;
constexpr int badAccess = 10;

TEST_F(GrabsOfAServerThatDoesNotAnswer, aKeyGrabIsRefusedAndGivenBackOnceTheServerAnswers) {
    const auto k = keyboard->keycode('k');
    ASSERT_TRUE(k);
    {
        // While a grab of ours stands, the other client is kept out: what the test looks for below.
        KeyGrab granted(*k, superControl, [](bool) {});
        ASSERT_TRUE(granted.isGranted());
        EXPECT_EQ(other.tryGrabKey(*k, superControl), badAccess);
    }

    ASSERT_TRUE(other.holdServer());
    KeyGrab grab(*k, superControl, [](bool) {});
    EXPECT_EQ(grab.outcome(), KeyGrab::Outcome::noKeyboard);
    EXPECT_FALSE(grab.isGranted());
    ASSERT_TRUE(other.releaseServer());

    ASSERT_TRUE(ourRequestsDone());
    EXPECT_EQ(other.tryGrabKey(*k, superControl), 0);
}

TEST_F(GrabsOfAServerThatDoesNotAnswer, aButtonGrabIsRefusedAndGivenBackOnceTheServerAnswers) {
    auto own = X11::Connection::open(soon());
    ASSERT_TRUE(own);
    const auto variants = LockKeys::variants(LockKeys::numLockMask(*own, soon()));
    {
        ButtonGrab granted(*own, 1, superControl, variants, soon());
        ASSERT_TRUE(granted.isGranted());
        EXPECT_EQ(other.tryGrabButton(1, superControl), badAccess);
        EXPECT_EQ(other.tryGrabButton(1, superControl | Mask::lock), badAccess) << "every lock state is taken";
    }
    ASSERT_TRUE(own->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(own->raw()), soon()));
    EXPECT_EQ(other.tryGrabButton(1, superControl), 0) << "given back when it ends";

    ASSERT_TRUE(other.holdServer());
    ButtonGrab late(*own, 1, superControl, variants, X11::Deadline::after(0.3));
    EXPECT_EQ(late.outcome(), ButtonGrab::Outcome::noAnswer);
    ASSERT_TRUE(other.releaseServer());
    ASSERT_TRUE(own->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(own->raw()), soon()));
    EXPECT_EQ(other.tryGrabButton(1, superControl), 0);
}

TEST_F(GrabsOfAServerThatDoesNotAnswer, aButtonCombinationAnotherClientHoldsIsRefusedInWhole) {
    auto own = X11::Connection::open(soon());
    ASSERT_TRUE(own);
    const auto variants = LockKeys::variants(LockKeys::numLockMask(*own, soon()));
    // The other client holds one lock state only: none of ours may stay behind.
    xcb_grab_button(other.raw(), 0, other.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                    XCB_NONE, XCB_NONE, 1, superControl | Mask::lock);
    ASSERT_TRUE(other.sync());
    ButtonGrab refused(*own, 1, superControl, variants, soon());
    EXPECT_EQ(refused.outcome(), ButtonGrab::Outcome::taken);
    ASSERT_TRUE(own->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(own->raw()), soon()));
    EXPECT_EQ(other.tryGrabButton(1, superControl), 0);
}

TEST_F(GrabsOfAServerThatDoesNotAnswer, theWholeKeyboardIsRefusedAndGivenBackOnceTheServerAnswers) {
    ASSERT_TRUE(other.holdServer());
    EXPECT_FALSE(KeyboardGrab::take());
    ASSERT_TRUE(other.releaseServer());

    ASSERT_TRUE(ourRequestsDone());
    EXPECT_TRUE(other.tryGrabKeyboard());
}

}  // namespace
}  // namespace ulv::Input

int main(int argc, char** argv) {
    // The keyboard reads its events through the application's event loop.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
