// Shade requests over a real session bus: posters weighed as the suite link weighs a peer, in a
// release program that checks seals, and a flood of them that leaves the main thread free.
#include "ShadingKit/Triggers/ShadeAsks.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonKit/Link/SuitePeer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Runtime/Uptime.h"
#include "Platform/Signing/CodeSignature.h"
#include "TestSupport/TemporaryBundle.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"

#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ulv {
namespace {

namespace fs = std::filesystem;

const std::string shade = "com.quembly.fennic.dev.test.x-asks.shade";

struct Asked {
    std::vector<std::uint32_t> windows;
    std::vector<std::string> said;
    std::unique_ptr<ShadeAsks> asks;

    explicit Asked(std::optional<SuitePeer::Own> own = std::nullopt,
                   const std::function<void(ShadeAsks::Seams&)>& adjust = {}) {
        ShadeAsks::Seams seams = ShadeAsks::Seams::live();
        if (adjust) adjust(seams);
        seams.name = shade;
        if (own)
            seams.posters.problem = [own = *own](const SuitePeer::Token& poster) {
                return NoticePosters::problemOf(poster, ShadeAsks::suiteAppOf, own);
            };
        seams.say = [this](const LogMessage& m) { said.push_back(m.text()); };
        asks = std::make_unique<ShadeAsks>(std::move(seams), [this](std::uint32_t w) { windows.push_back(w); });
        asks->start();
    }
};

// Starts `program` posting the request `times` times; it stays on the bus until its input closes.
void post(QProcess& poster, const std::string& program, std::uint32_t window, int times = 1) {
    poster.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    poster.start(QString::fromStdString(program), {"flood", QString::fromStdString(shade),
                                                   QString::fromStdString(ShadingNotice::shadeText(window)),
                                                   QString::number(times)});
    ASSERT_TRUE(poster.waitForStarted());
}
void posted(QProcess& poster, int times = 1) {
    ASSERT_TRUE(test::runUntil([&] { return poster.canReadLine(); }, 60));
    EXPECT_EQ(poster.readLine().trimmed().toStdString(), "posted " + std::to_string(times));
}
void end(QProcess& poster) {
    poster.closeWriteChannel();
    poster.waitForFinished();
}

class ShadeAsksOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        ASSERT_TRUE(Notices::start());
    }
    Signing::Key keyNamed(const std::string& name) {
        std::ofstream(folder.path() + "/" + name) << Signing::newSeedText();
        return *Signing::keyFromSeedFile(folder.path() + "/" + name);
    }
    // The host copied into <name>.app as if it were the wheel app, sealed with the key when one is given.
    std::string wheelApp(const std::string& name, const Signing::Key* key) {
        const std::string identifier = "com.quembly.orrelan";
        const std::string executable = test::TemporaryBundle::make(
            folder.path(), name, "Orrelan", ULV_SHADING_HOST, test::TemporaryBundle::suiteAppInfo(identifier, name, "Orrelan"));
        if (key) {
            EXPECT_EQ(Signing::sign(folder.path() + "/" + name + ".app", identifier, *key), std::nullopt);
        }
        return executable;
    }

    test::TemporaryFolder folder;
};

// A release program that reads its own seal takes a request only from a program sealed as the suite
// app it claims to be: a copied program in a made-up bundle that claims the wheel app's identifier is
// refused, sealed by no one or by another maker.
TEST_F(ShadeAsksOnTheBus, AReleaseProgramTakesRequestsOnlyFromAPosterSealedAsTheSuiteAppItClaims) {
    const Signing::Key ours = keyNamed("ours.seed"), theirs = keyNamed("theirs.seed");
    const SuitePeer::Own release{Signing::teamOf(ours.publicKey), false, Suite::Flavor::release, ours.publicKey};
    struct Case {
        std::string bundle;
        const Signing::Key* key;
        std::optional<std::string> problem;
    };
    const std::vector<Case> cases{
        {"Evil", nullptr, "its signature is not valid (-67062)"},
        {"Forged", &theirs, "it is not com.quembly.orrelan, signed by this suite's maker"},
        {"Quistel", &ours, std::nullopt},
    };
    std::uint32_t window = 100;
    for (const auto& c : cases) {
        Asked asked(release);
        QProcess poster;
        post(poster, wheelApp(c.bundle, c.key), ++window);
        posted(poster);
        if (c.problem) {
            ASSERT_TRUE(test::runUntil([&] { return !asked.said.empty(); })) << c.bundle;
            EXPECT_EQ(asked.said.front(), "a request to shade a window came from a program that is not one of the suite's "
                                          "apps (" + *c.problem + "): it is ignored, and so are the next ones from outside the suite")
                << c.bundle;
            EXPECT_TRUE(asked.windows.empty()) << c.bundle;
        } else {
            ASSERT_TRUE(test::runUntil([&] { return !asked.windows.empty(); })) << c.bundle;
            EXPECT_EQ(asked.windows, std::vector<std::uint32_t>{window});
            EXPECT_TRUE(asked.said.empty());
        }
        end(poster);
    }
}

// A program that posts and then runs one of ours in its own place, under the same pid, is refused
// though the check finds our sealed program running there: whether the exec closed its connection to
// the bus or kept it open, the program now running does not serve that connection.
TEST_F(ShadeAsksOnTheBus, AProgramThatPostsAndThenExecsASealedSuiteAppIsRefused) {
    const Signing::Key ours = keyNamed("ours.seed");
    const SuitePeer::Own release{Signing::teamOf(ours.publicKey), false, Suite::Flavor::release, ours.publicKey};
    const std::string genuine = wheelApp("Quistel", &ours);
    for (const char* connection : {"closing", "keeping"}) {
        auto poster = std::make_shared<std::atomic<pid_t>>(0);
        // Weighed only once the exec has put the sealed program in the poster's place.
        Asked asked(release, [&](ShadeAsks::Seams& seams) {
            seams.posters.whoConnected = [live = seams.posters.whoConnected, poster, genuine](const std::string& sender) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                std::error_code error;
                while (std::chrono::steady_clock::now() < until &&
                       !(*poster && fs::equivalent("/proc/" + std::to_string(*poster) + "/exe", genuine, error)))
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return live(sender);
            };
        });
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromLatin1(ULV_SHADING_HOST),
                      {"post-exec", QString::fromStdString(shade), QString::fromStdString(ShadingNotice::shadeText(9)),
                       connection, QString::fromStdString(genuine), "post", QString::fromStdString(shade + ".elsewhere"),
                       "v1;1"});
        ASSERT_TRUE(process.waitForStarted());
        *poster = static_cast<pid_t>(process.processId());
        posted(process);
        ASSERT_TRUE(test::runUntil([&] { return !asked.said.empty() || !asked.windows.empty(); })) << connection;
        EXPECT_TRUE(asked.windows.empty()) << connection;
        ASSERT_FALSE(asked.said.empty());
        EXPECT_TRUE(asked.said.front().starts_with("a request to shade a window came from a program that is not one of "
                                                   "the suite's apps ("))
            << asked.said.front();
        posted(process);  // the sealed program, running in the poster's place
        end(process);
    }
}

// A development program takes a request from any process of its user that runs from a suite app's
// bundle, as the link does; a program outside any bundle is refused.
TEST_F(ShadeAsksOnTheBus, ADevelopmentProgramTakesAnUnsealedSuiteAppOfItsUser) {
    const SuitePeer::Own development{std::nullopt, false, Suite::Flavor::development, std::nullopt};
    Asked asked(development);
    QProcess stranger;
    post(stranger, ULV_SHADING_HOST, 7);
    posted(stranger);
    ASSERT_TRUE(test::runUntil([&] { return !asked.said.empty(); }));
    QProcess wheel;
    post(wheel, wheelApp("Quistel", nullptr), 8);
    posted(wheel);
    ASSERT_TRUE(test::runUntil([&] { return !asked.windows.empty(); }));
    EXPECT_EQ(asked.windows, std::vector<std::uint32_t>{8});
    end(stranger);
    end(wheel);
}

// Twenty thousand requests posted at once: the main thread goes on answering a timer meanwhile, and
// the flood is weighed once and dropped beyond the rate.
TEST_F(ShadeAsksOnTheBus, AFloodOfRequestsLeavesTheMainThreadFree) {
    constexpr int flood = 20000;
    Asked asked;
    int delivered = 0;
    auto counting = NotificationCenter::distributed().onMain(shade, std::nullopt, [&](const Notification&) { ++delivered; });
    Uptime last = Uptime::now();
    double longestWait = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        const Uptime now = Uptime::now();
        longestWait = std::max(longestWait, now.since(last));
        last = now;
    });
    ticking.start(5);
    QProcess poster;
    post(poster, ULV_SHADING_HOST, 42, flood);
    posted(poster, flood);
    ASSERT_TRUE(test::runUntil([&] { return delivered == flood; }, 120)) << delivered << " delivered";
    ticking.stop();
    // Generous beside the timer's 5 ms, and far below the seconds one bus call per request took.
    EXPECT_LT(longestWait, 1.5);
    EXPECT_TRUE(asked.windows.empty());
    EXPECT_EQ(std::count_if(asked.said.begin(), asked.said.end(),
                            [](const std::string& s) { return s.starts_with("requests to shade a window came faster"); }),
              1);
    end(poster);
}

}  // namespace
}  // namespace ulv
