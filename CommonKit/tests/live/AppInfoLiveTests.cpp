// The app's description as a program run from a bundle reads it, before and after its bundle changes.
#include "BundledProbe.h"

namespace ulv {
namespace {

using test::BundledProbe;
using test::Ran;

class AppInfoFromABundle : public BundledProbe {};

TEST_F(AppInfoFromABundle, NamesStayAsFirstReadWhileVersionAndCommitFollowTheBundle) {
    std::string probe = bundle("Dulmere", "Fennic", "com.quembly.fennic.dev",
                               {{"CFBundleShortVersionString", Plist("1.4")}, {"CFBundleVersion", Plist("212")}});
    Ran ran = run(probe, {"info-rewritten"});
    EXPECT_EQ(ran.output,
              "name=Dulmere\ncodeName=Fennic\nbundleID=com.quembly.fennic.dev\nversion=1.4 (212)\ncommit=(none)\n"
              "versionAndCommit=1.4 (212)\n"
              "name=Dulmere\ncodeName=Fennic\nbundleID=com.quembly.fennic.dev\nversion=9.9 (212)\ncommit=ffff00\n"
              "versionAndCommit=9.9 (212) ffff00\n");
}

TEST_F(AppInfoFromABundle, OutsideABundleTheProcessNameAndDevStandIn) {
    Ran ran = run(ULV_COMMONKIT_PROBE, {"info"});
    EXPECT_EQ(ran.output,
              "name=CommonKitProbe\ncodeName=CommonKitProbe\nbundleID=(none)\nversion=dev\ncommit=(none)\n"
              "versionAndCommit=dev\n");
}

}  // namespace
}  // namespace ulv
