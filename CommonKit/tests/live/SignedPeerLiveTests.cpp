// Peers running from sealed bundles: live peer checks, and the link between sealed programs.
#include "CommonKit/tests/live/LinkProbe.h"

#include "CommonKit/Link/SuiteLink.h"
#include "Platform/Places/Places.h"
#include "Platform/Processes/Processes.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/SuiteTurn.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/Files.h"

#include <filesystem>
#include <fstream>

namespace ulv {
namespace {

namespace fs = std::filesystem;
using test::LinkProbe;

const std::string devHub = "com.quembly.marrowick.dev";
const std::string devFennic = "com.quembly.fennic.dev";

class SignedPeerTest : public ::testing::Test {
protected:
    // The peers run as the hub and Dulmere, under their own identifiers.
    test::SuiteTurn turn_;
    void SetUp() override {
        // The log writer never makes its folder.
        fs::create_directories(Places::logsFolder(Places::Environment::fromTable(variables_)));
        ours_ = keyFrom("ours.seed");
        theirs_ = keyFrom("theirs.seed");
    }

    Signing::Key keyFrom(const std::string& name) {
        std::ofstream(root_ + "/" + name) << Signing::newSeedText();
        return *Signing::keyFromSeedFile(root_ + "/" + name);
    }
    std::string team() const { return Signing::teamOf(ours_.publicKey); }
    // The app sealed by our key.
    SuitePeer::Expected ours(const std::string& identifier, bool developerID = false) const {
        return {identifier, team(), developerID, ours_.publicKey};
    }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>, sealed with the key when one is given.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID,
                       const Signing::Key* key, const Signing::SignOptions& options = {}) {
        const std::string executable = test::TemporaryBundle::make(root_, display, codeName, ULV_LINK_PROBE,
                                                             test::TemporaryBundle::suiteAppInfo(bundleID, display, codeName));
        const std::string app = root_ + "/" + display + ".app";
        fs::create_directories(app + "/Contents/Resources");
        std::ofstream(app + "/Contents/Resources/notes.txt") << "sealed";
        if (key) {
            EXPECT_EQ(Signing::sign(app, bundleID, *key, options), std::nullopt);
        }
        return executable;
    }
    std::unique_ptr<LinkProbe> run(const std::string& executable, std::vector<std::string> args) {
        return std::make_unique<LinkProbe>(std::move(args), variables_, executable);
    }
    static SuitePeer::Token tokenOf(const LinkProbe& probe) {
        auto identity = Processes::identityOf(probe.pid());
        return SuitePeer::tokenFor(probe.pid(), identity ? identity->startTicks : 0, geteuid());
    }
    std::string logOf(const std::string& codeName) const {
        auto env = Places::Environment::fromTable(variables_);
        return test::contentOf(Places::logsFolder(env) + "/" + codeName + ".log");
    }

    test::Sandbox sandbox_{"signed-peer"};
    std::string root_ = sandbox_.path();
    std::map<std::string, std::string> variables_ = sandbox_.variables();
    Signing::Key ours_, theirs_;
};

Signing::SignOptions withEntitlement(const char* name, bool value, bool runtime = true) {
    Signing::SignOptions options;
    options.entitlements[name] = Plist(value);
    options.runtime = runtime;
    return options;
}

TEST_F(SignedPeerTest, ARunningPeerIsCheckedByItsSealItsImageAndItsEntitlements) {
    const std::string notHub = "it is not " + devHub + ", signed by this suite's maker";
    const char* getTaskAllow = SuitePeer::refusedEntitlements[0];
    const char* libraryValidation = SuitePeer::refusedEntitlements[1];
    struct Case {
        std::string what;
        const Signing::Key* key;
        Signing::SignOptions options;
        SuitePeer::Expected expected;
        std::optional<std::string> problem;
        std::function<void(const std::string& executable)> afterLaunch;
    };
    Signing::SignOptions distribution;
    distribution.developerID = true;
    Signing::SignOptions noRuntime;
    noRuntime.runtime = false;
    const std::vector<Case> cases{
        {"ours", &ours_, {}, ours(devHub), std::nullopt, {}},
        {"ours as distribution", &ours_, distribution, ours(devHub, true), std::nullopt, {}},
        {"another identifier expected", &ours_, {}, ours(devFennic),
         "it is not " + devFennic + ", signed by this suite's maker", {}},
        {"another maker", &theirs_, {}, ours(devHub), notHub, {}},
        // The team's ten characters made the same through the seam: the key still tells.
        {"another maker's key under our team text", &theirs_, {}, {devHub, Signing::teamOf(theirs_.publicKey), false, ours_.publicKey},
         notHub, {}},
        {"no distribution seal", &ours_, {}, ours(devHub, true), notHub, {}},
        {"unsealed", nullptr, {}, ours(devHub), "its signature is not valid (-67062)", {}},
        {"no hardened runtime", &ours_, noRuntime, ours(devHub), "it runs without the hardened runtime", {}},
        {"runtime before entitlements", &ours_, withEntitlement(getTaskAllow, true, false), ours(devHub),
         "it runs without the hardened runtime", {}},
        {"built for debugging", &ours_, withEntitlement(getTaskAllow, true), ours(devHub),
         "it is signed with com.apple.security.get-task-allow", {}},
        {"debugging entitlement false", &ours_, withEntitlement(getTaskAllow, false), ours(devHub), std::nullopt,
         {}},
        {"library validation off", &ours_, withEntitlement(libraryValidation, true), ours(devHub),
         "it is signed with com.apple.security.cs.disable-library-validation", {}},
        {"a file changed after launch", &ours_, {}, ours(devHub), "its signature is not valid (-67054)",
         [](const std::string& executable) {
             std::ofstream(fs::path(executable).parent_path().parent_path() / "Resources/notes.txt") << "changed";
         }},
        {"its executable replaced after launch", &ours_, {}, ours(devHub), "its code could not be found",
         [](const std::string& executable) {
             fs::copy_file(executable, executable + ".new");
             fs::rename(executable + ".new", executable);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto executable = bundle("Hub" + std::to_string(n++), "Marrowick", devHub, c.key, c.options);
        auto probe = run(executable, {"wait"});
        ASSERT_TRUE(probe->waitFor("waiting")) << c.what;
        if (c.afterLaunch) c.afterLaunch(executable);
        EXPECT_EQ(SuitePeer::problem(tokenOf(*probe), c.expected), c.problem) << c.what;
    }
    // Not in a bundle at all.
    LinkProbe plain({"wait"});
    ASSERT_TRUE(plain.waitFor("waiting"));
    EXPECT_EQ(SuitePeer::problem(tokenOf(plain), ours(devHub)), "its signature is not valid (-67062)");
}

// A good check is kept for an unchanged bundle only: a resource changed after it is found at once.
TEST_F(SignedPeerTest, AKeptGoodCheckEndsWithAChangeToThePeersBundle) {
    auto executable = bundle("Hub", "Marrowick", devHub, &ours_);
    auto probe = run(executable, {"wait"});
    ASSERT_TRUE(probe->waitFor("waiting"));
    const auto token = tokenOf(*probe);
    EXPECT_EQ(SuitePeer::problem(token, ours(devHub)), std::nullopt);
    EXPECT_EQ(SuitePeer::problem(token, ours(devHub)), std::nullopt);
    const auto resource = fs::path(executable).parent_path().parent_path() / "Resources/notes.txt";
    // Of the same size, written in place, with its modification time put back.
    auto before = fs::last_write_time(resource);
    std::ofstream(resource, std::ios::in | std::ios::out) << "SEALED";
    fs::last_write_time(resource, before);
    EXPECT_EQ(SuitePeer::problem(token, ours(devHub)), "its signature is not valid (-67054)");
}

// The tool app is one no other test runs: a suite app running beside a copy of its other flavor in
// another test would make that copy quit.
TEST_F(SignedPeerTest, TheLinkCheckTriesEachExpectedSenderAndReportsTheFirstProblem) {
    auto testHub = run(bundle("TestHub", "Marrowick", devHub + ".test", &ours_), {"wait"});
    auto toolApp = run(bundle("Pivvery", "Pivvery", "com.quembly.pivvery.dev", &ours_), {"wait"});
    ASSERT_TRUE(testHub->waitFor("waiting"));
    ASSERT_TRUE(toolApp->waitFor("waiting"));
    const auto senders = SuiteLink::expectedSenders(Suite::Flavor::development);
    for (auto flavor : {Suite::Flavor::development, Suite::Flavor::release}) {
        SuitePeer::Own own{team(), false, flavor, ours_.publicKey};
        EXPECT_EQ(SuiteLink::check(tokenOf(*testHub), senders, own), std::nullopt);
        EXPECT_EQ(SuiteLink::check(tokenOf(*toolApp), senders, own),
                  "it is not " + devHub + ", signed by this suite's maker");
    }
}

// A process that connects, then leaves the connection to a child and runs the real hub in its own
// place, passes the check of who connected; the command its unsealed child writes is refused all the
// same. The genuine hub holds the link meanwhile, so that the check comes after the exec.
TEST_F(SignedPeerTest, ACommandWrittenByAnotherProcessThanTheCheckedOneIsRefused) {
    auto fennic = run(bundle("Dulmere", "Fennic", devFennic, &ours_), {"link-listen", devFennic});
    ASSERT_TRUE(fennic->waitFor("listening"));
    const auto hub = bundle("Ulvastra", "Marrowick", devHub, &ours_);
    auto holder = run(hub, {"hold", devFennic});
    ASSERT_TRUE(holder->waitFor("holding"));
    auto impostor = run(ULV_LINK_PROBE, {"impostor", devFennic, hub});
    ASSERT_TRUE(impostor->waitFor("waiting")) << "the connecting process runs the hub now";
    ASSERT_TRUE(impostor->waitFor("impostor "));
    EXPECT_TRUE(impostor->saw("impostor failure noAnswer"));
    // The link goes on serving the genuine hub.
    auto genuine = run(hub, {"link-send", devFennic, "tour"});
    EXPECT_EQ(genuine->wait(), 0);
    EXPECT_TRUE(genuine->saw("reply tour"));
    fennic->stop();
    EXPECT_NE(logOf("Fennic").find("a command was refused: its sender is not Ulvastra (what wrote the command is not "
                                   "what was checked)"),
              std::string::npos)
        << logOf("Fennic");
    int served = 0;
    for (const auto& line : fennic->lines()) served += line == "served tour";
    EXPECT_EQ(served, 1) << "only the genuine hub's command";
}

// A bundle of another maker is refused from its seal alone, so eight gigabytes in it hold the link
// for no time: the genuine command right behind it is served within its patience.
TEST_F(SignedPeerTest, AHugeBundleOfAnotherMakerIsRefusedAtOnce) {
    auto fennic = run(bundle("Dulmere", "Fennic", devFennic, &ours_), {"link-listen", devFennic});
    ASSERT_TRUE(fennic->waitFor("listening"));
    const auto foreign = bundle("Ulvastra", "Marrowick", devHub, &theirs_);
    const auto huge = fs::path(foreign).parent_path().parent_path() / "Resources/huge";
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uintmax_t{8} << 30);
    auto stranger = run(foreign, {"hold", devFennic});
    ASSERT_TRUE(stranger->waitFor("connected"));
    auto genuine = run(bundle("Marrowick", "Marrowick", devHub, &ours_), {"link-send", devFennic, "tour"});
    EXPECT_EQ(genuine->wait(), 0);
    EXPECT_TRUE(genuine->saw("reply tour")) << (genuine->lines().empty() ? "(nothing)" : genuine->lines().front());
    EXPECT_TRUE(stranger->waitFor("cut"));
    fennic->stop();
    EXPECT_NE(logOf("Fennic").find("(it is not " + devHub + ", signed by this suite's maker)"), std::string::npos)
        << logOf("Fennic");
}

struct LinkCase {
    std::string what;
    std::string fennicID, hubID;
    bool fennicSealed, hubSealedByUs, fennicSealedByUs;
    std::string hubSays;
    std::string fennicLogs;  // a line the tool app must log, if any
    std::string hubLogs;     // a line the hub must log, if any
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }

class SignedLinkTest : public SignedPeerTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SignedLinkTest, EachEndTakesOnlyItsCounterpart) {
    const auto& c = GetParam();
    const Signing::Key* fennicKey = c.fennicSealed ? (c.fennicSealedByUs ? &ours_ : &theirs_) : nullptr;
    auto fennic = run(bundle("Dulmere", "Fennic", c.fennicID, fennicKey), {"link-listen", c.fennicID});
    ASSERT_TRUE(fennic->waitFor("listening")) << (fennic->lines().empty() ? "" : fennic->lines().front());
    auto hub = run(bundle("Ulvastra", "Marrowick", c.hubID, c.hubSealedByUs ? &ours_ : &theirs_),
                   {"link-send", c.fennicID, "tour"});
    EXPECT_EQ(hub->wait(), 0);
    EXPECT_TRUE(hub->saw(c.hubSays)) << (hub->lines().empty() ? "(nothing)" : hub->lines().front());
    fennic->stop();
    if (!c.fennicLogs.empty()) {
        EXPECT_NE(logOf("Fennic").find(c.fennicLogs), std::string::npos) << logOf("Fennic");
    }
    if (!c.hubLogs.empty()) {
        EXPECT_NE(logOf("Marrowick").find(c.hubLogs), std::string::npos) << logOf("Marrowick");
    }
    EXPECT_EQ(fennic->saw("served tour"), c.hubSays == "reply tour");
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, SignedLinkTest,
    ::testing::Values(
        LinkCase{"developmentPair", devFennic, devHub, true, true, true, "reply tour", "", ""},
        LinkCase{"testHub", devFennic, devHub + ".test", true, true, true, "reply tour", "", ""},
        LinkCase{"releasePair", "com.quembly.fennic", "com.quembly.marrowick", true, true, true, "reply tour", "", ""},
        // Each end refuses the other: the hub, which has the app's challenge before the app's refusal
        // ends the connection, reports its own refusal.
        LinkCase{"hubOfAnotherMaker", devFennic, devHub, true, false, true, "failure refused",
                 "a command was refused: its sender is not Ulvastra (it is not com.quembly.marrowick.dev, signed by "
                 "this suite's maker)",
                 "no command given to Dulmere: what listens in its place is not it (it is not com.quembly.fennic.dev, "
                 "signed by this suite's maker)"},
        LinkCase{"unsealedDevelopmentAppTakesAnyoneButTheHubRefusesIt", devFennic, devHub, false, true, true,
                 "failure refused", "",
                 "no command given to Dulmere: what listens in its place is not it (its signature is not valid (-67062))"},
        LinkCase{"unsealedReleaseAppRefusesEveryone", "com.quembly.fennic", "com.quembly.marrowick", false, true, true,
                 "failure refused",
                 "a command was refused: its sender is not Ulvastra (this app cannot read its own signature, so it can "
                 "check no one's)",
                 "no command given to Dulmere: what listens in its place is not it (its signature is not valid (-67062))"},
        LinkCase{"appOfAnotherMaker", devFennic, devHub, true, true, false, "failure refused",
                 "a command was refused: its sender is not Ulvastra (it is not com.quembly.marrowick.dev, signed by "
                 "this suite's maker)",
                 "no command given to Dulmere: what listens in its place is not it (it is not com.quembly.fennic.dev, "
                 "signed by this suite's maker)"},
        // Only the app refuses: the hub sees the connection end, and nothing is carried out.
        LinkCase{"releaseAppRefusesTheDevelopmentHub", "com.quembly.fennic", devHub, true, true, true, "failure noAnswer",
                 "a command was refused: its sender is not Ulvastra (it is not com.quembly.marrowick, signed by this "
                 "suite's maker)",
                 ""}),
    [](const auto& info) { return info.param.what; });

}  // namespace
}  // namespace ulv
