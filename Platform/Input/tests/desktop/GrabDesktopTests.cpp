// Grabs on a server that does not answer in time (another client holds it): the grab is refused,
// and what the server carries out once it answers again is given back, so no key stays taken.
#include "Platform/Input/ButtonGrab.h"
#include "Platform/Input/KeyGrab.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Input/KeyboardGrab.h"
#include "Platform/Input/LockKeys.h"
#include "Platform/X11/Connection.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ulv::Input {
namespace {

X11::Deadline soon() { return X11::Deadline::after(5); }

// A client of its own that can hold the server, and try the grabs our process should have left.
struct OtherClient {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    ~OtherClient() { xcb_disconnect(c); }

    bool sync() const { return X11::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), soon()) != nullptr; }
    void holdServer() const {
        xcb_grab_server(c);
        ASSERT_TRUE(sync());
    }
    void releaseServer() const {
        xcb_ungrab_server(c);
        ASSERT_TRUE(sync());
    }
    // 0 when the combination could be grabbed, else the X error code; the grab is given back.
    int tryGrabKey(std::uint8_t keycode, std::uint16_t modifiers) const {
        auto error = X11::Reply<xcb_generic_error_t>(xcb_request_check(
            c, xcb_grab_key_checked(c, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        xcb_ungrab_key(c, keycode, root, modifiers);
        return error ? error->error_code : 0;
    }
    // 0 when the button combination could be grabbed, else the X error code; the grab is given back.
    int tryGrabButton(std::uint8_t button, std::uint16_t modifiers) const {
        auto error = X11::Reply<xcb_generic_error_t>(xcb_request_check(
            c, xcb_grab_button_checked(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, modifiers)));
        xcb_ungrab_button(c, button, root, modifiers);
        return error ? error->error_code : 0;
    }
    bool tryGrabKeyboard() const {
        auto r = X11::reply<xcb_grab_keyboard_reply_t>(
            c, xcb_grab_keyboard(c, 1, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), soon());
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        return r && r->status == XCB_GRAB_STATUS_SUCCESS;
    }
};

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

    other.holdServer();
    KeyGrab grab(*k, superControl, [](bool) {});
    EXPECT_EQ(grab.outcome(), KeyGrab::Outcome::noKeyboard);
    EXPECT_FALSE(grab.isGranted());
    other.releaseServer();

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

    other.holdServer();
    ButtonGrab late(*own, 1, superControl, variants, X11::Deadline::after(0.3));
    EXPECT_EQ(late.outcome(), ButtonGrab::Outcome::noAnswer);
    other.releaseServer();
    ASSERT_TRUE(own->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(own->raw()), soon()));
    EXPECT_EQ(other.tryGrabButton(1, superControl), 0);
}

TEST_F(GrabsOfAServerThatDoesNotAnswer, aButtonCombinationAnotherClientHoldsIsRefusedInWhole) {
    auto own = X11::Connection::open(soon());
    ASSERT_TRUE(own);
    const auto variants = LockKeys::variants(LockKeys::numLockMask(*own, soon()));
    // The other client holds one lock state only: none of ours may stay behind.
    xcb_grab_button(other.c, 0, other.root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                    XCB_NONE, XCB_NONE, 1, superControl | Mask::lock);
    ASSERT_TRUE(other.sync());
    ButtonGrab refused(*own, 1, superControl, variants, soon());
    EXPECT_EQ(refused.outcome(), ButtonGrab::Outcome::taken);
    ASSERT_TRUE(own->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(own->raw()), soon()));
    EXPECT_EQ(other.tryGrabButton(1, superControl), 0);
}

TEST_F(GrabsOfAServerThatDoesNotAnswer, theWholeKeyboardIsRefusedAndGivenBackOnceTheServerAnswers) {
    other.holdServer();
    EXPECT_FALSE(KeyboardGrab::take());
    other.releaseServer();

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
