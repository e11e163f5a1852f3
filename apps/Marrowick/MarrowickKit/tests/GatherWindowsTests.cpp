// Gather Windows over the managed apps: who is asked, what the note says, and the 8 s patience.
#include "HubFixture.h"

namespace ulv::marrowick {
namespace {

struct GatherTest : HubFixture {
    Plist::Dictionary reported(double at) {
        return {{std::string(ControlProtocol::Key::protocolVersion), Plist(ControlProtocol::version)},
                {std::string(ControlProtocol::Key::gathered),
                 Plist(Plist::Dictionary{{"summary", Plist("Brought back 3 windows")}, {"at", Plist(at)}})}};
    }
    void statusNotice() { messenger->deliver(ControlProtocol::statusChannel(gorrish().bundleID)); }
};

TEST_F(GatherTest, WithoutARunningBoardAppNothingIsAsked) {
    install(gorrish());
    start(gorrish(), 30, false);
    startUp();
    EXPECT_FALSE(apps->gatherer());
    EXPECT_EQ(apps->gatherUnavailable(), "Turn on Tamsory to gather windows.");
    apps->gatherWindows();
    EXPECT_TRUE(loggedLine("Gather Windows: Tamsory is not running; nothing asked"));
    EXPECT_FALSE(apps->gatherNote());
    EXPECT_TRUE(linkWords(gorrish().bundleID).empty() ||
                linkWords(gorrish().bundleID) == std::vector<std::string>{"menu"});
}

TEST_F(GatherTest, AMissingPermissionIsSaid) {
    speaking(gorrish(), {{std::string(ControlProtocol::Key::permissions), Plist("missing")}});
    start(gorrish(), 30, false);
    startUp();
    EXPECT_EQ(apps->gatherUnavailable(), "Give Tamsory permission to move windows first.");
}

TEST_F(GatherTest, OnlyANewReportEndsTheRequest) {
    install(gorrish());
    publish(gorrish(), reported(100));
    start(gorrish(), 30, false);
    startUp();
    apps->gatherWindows();
    EXPECT_EQ(apps->gatherNote(), "Gathering\u2026");
    EXPECT_EQ(linkWords(gorrish().bundleID).back(), "gather");
    statusNotice();
    EXPECT_EQ(apps->gatherNote(), "Gathering\u2026");
    publish(gorrish(), reported(101));
    clock->advance(5);
    statusNotice();
    EXPECT_EQ(apps->gatherNote(), "Brought back 3 windows.");
    clock->advance(3);
    EXPECT_EQ(apps->gatherNote(), "Brought back 3 windows.") << "the patience ended an answered request";
}

TEST_F(GatherTest, NoReportWithinEightSecondsEndsTheRequest) {
    speaking(gorrish());
    start(gorrish(), 30, false);
    startUp();
    link->silent.insert(gorrish().bundleID);
    apps->gatherWindows();
    EXPECT_EQ(apps->gatherNote(), "Gathering\u2026") << "no answer yet is not final";
    clock->advance(Apps::gatherPatience - 0.1);
    EXPECT_EQ(apps->gatherNote(), "Gathering\u2026");
    clock->advance(0.1);
    EXPECT_EQ(apps->gatherNote(), "Sent the request to Tamsory, but received no result.");
}

TEST_F(GatherTest, ARefusedRequestEndsAtOnceAndALaterReportIsNotTaken) {
    speaking(gorrish());
    start(gorrish(), 30, false);
    startUp();
    link->refuses.insert(gorrish().bundleID);
    apps->gatherWindows();
    EXPECT_EQ(apps->gatherNote(), "Couldn't verify that Tamsory belongs to the suite. Nothing was sent.");
    publish(gorrish(), reported(5));
    statusNotice();
    EXPECT_EQ(apps->gatherNote(), "Couldn't verify that Tamsory belongs to the suite. Nothing was sent.");
}

}  // namespace
}  // namespace ulv::marrowick
