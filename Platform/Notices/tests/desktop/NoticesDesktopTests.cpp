// Notices and bus names between two real processes on a private session bus: this test program
// and a copy of itself started as a helper.
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/NamespaceWatcher.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupportKit/EventLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ulv {
namespace {

constexpr const char* helperFlag = "--notices-helper";
constexpr const char* helperBusName = "com.quembly.suite.notices-helper";
constexpr const char* doneName = "com.quembly.suite.test.done";

using test::runUntil;

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// One received notice as the helper prints it: name, object or "-", user info in hex or "-".
std::string line(const std::string& name, const std::optional<std::string>& object,
                 const std::optional<Plist>& userInfo) {
    return name + " " + object.value_or("-") + " " + (userInfo ? hex(PropertyList::writeBinary(*userInfo)) : "-");
}

// Helper modes:
//   observe NAME OBJECT|-   observes NAME (with OBJECT), prints each notice, claims the helper's bus
//                           name once observing, and quits on the done notice;
//   claim BUSNAME           claims BUSNAME, prints whether it got it, holds it until stdin closes;
//   post NAME               posts NAME and stays on the bus until stdin closes;
//   nobus                   prints what posting and observing give without a session bus.
int runHelper(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "observe") {
        Notices::Observer observer, done;
        std::optional<std::string> object;
        if (args[2] != "-") object = args[2];
        bool ok = observer.observe(args[1], object, [](const std::string& n, const std::optional<std::string>& o,
                                                       const std::optional<Plist>& u) {
            std::cout << line(n, o, u) << std::endl;
        });
        ok = ok && done.observe(doneName, std::nullopt, [](auto&&...) { QCoreApplication::quit(); });
        if (!ok || !BusName::claim(helperBusName)) return 3;
        auto giveUp = Timer::onMain(60, false, std::nullopt, [](Timer&) { QCoreApplication::exit(4); });
        return QCoreApplication::exec();
    }
    if (args.size() == 2 && args[0] == "claim") {
        std::cout << "claimed " << BusName::claim(args[1]) << std::endl;
        std::string ignored;
        std::getline(std::cin, ignored);
        return 0;
    }
    if (args.size() == 2 && args[0] == "post") {
        std::cout << "posted " << Notices::post(args[1]) << std::endl;
        std::string ignored;
        std::getline(std::cin, ignored);
        return 0;
    }
    if (args.size() == 1 && args[0] == "nobus") {
        Notices::Observer observer;
        std::cout << "available " << Notices::available() << " post " << Notices::post("com.quembly.x")
                  << " observe " << observer.observe("com.quembly.x", std::nullopt, [](auto&&...) {})
                  << " observing " << observer.isObserving() << " claim " << BusName::claim("com.quembly.x")
                  << std::endl;
        return 0;
    }
    return 2;
}

QStringList helperArguments(const std::vector<std::string>& args) {
    QStringList list{QString::fromLatin1(helperFlag)};
    for (const auto& a : args) list << QString::fromStdString(a);
    return list;
}

// Starts an observing helper and returns once it observes (it then holds its bus name).
bool startObserver(QProcess& helper, const std::string& name, const std::string& object) {
    bool up = false;
    BusName::Watcher watcher(helperBusName, [&](bool owned) { up = up || owned; });
    helper.start(QCoreApplication::applicationFilePath(), helperArguments({"observe", name, object}));
    if (!helper.waitForStarted()) return false;
    return runUntil([&] { return up || helper.state() == QProcess::NotRunning; }) && up;
}

std::vector<std::string> finish(QProcess& helper) {
    Notices::post(doneName);
    runUntil([&] { return helper.state() == QProcess::NotRunning; });
    helper.waitForFinished();
    std::vector<std::string> lines;
    std::istringstream in(helper.readAllStandardOutput().toStdString());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void sendRaw(const std::string& name, const std::string& object, const QByteArray& bytes) {
    auto message = QDBusMessage::createSignal(Notices::path, Notices::interface, Notices::member);
    message << QString::fromStdString(name) << QString::fromStdString(object) << bytes;
    ASSERT_TRUE(QDBusConnection::sessionBus().send(message));
}

Plist sample() { return Plist::dictionary({{"reason", "lock"}, {"count", 3}, {"flags", Plist::array({true})}}); }

struct Posting {
    std::string name;
    std::optional<std::string> object;
    std::optional<Plist> userInfo;
};

struct DeliveryCase {
    const char* what;
    std::string observedName;
    std::string observedObject;  // "-" for any
    std::vector<Posting> posted;
    std::vector<std::string> expected;  // lines as the helper prints them
};

std::string deliveryCaseName(const testing::TestParamInfo<DeliveryCase>& info) {
    const char* names[] = {"NameFilter", "NoObjectNoUserInfo", "ObjectFilter"};
    return names[info.index];
}

class NoticeDelivery : public testing::TestWithParam<DeliveryCase> {};

TEST_P(NoticeDelivery, ReachesTheObservingProcessAsPosted) {
    const auto& c = GetParam();
    QProcess helper;
    ASSERT_TRUE(startObserver(helper, c.observedName, c.observedObject)) << helper.readAllStandardError().toStdString();
    for (const auto& p : c.posted) ASSERT_TRUE(Notices::post(p.name, p.object, p.userInfo));
    EXPECT_EQ(finish(helper), c.expected) << c.what;
    EXPECT_EQ(helper.exitCode(), 0);
}

const std::string shading = "com.quembly.fennic-dev.shading-changed";

INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeDelivery,
    testing::Values(
        DeliveryCase{"dots and dashes kept; other names never arrive",
                     shading,
                     "-",
                     {{shading + ".more", std::nullopt, std::nullopt},
                      {"com.quembly.fennic-dev", std::nullopt, std::nullopt},
                      {shading, "window-7", sample()},
                      {"com.quembly.fennic.dev.shading-changed", std::nullopt, std::nullopt}},
                     {line(shading, "window-7", sample())}},
        DeliveryCase{"no object and no user info arrive as none",
                     shading,
                     "-",
                     {{shading, std::nullopt, std::nullopt}, {shading, "", Plist::dictionary()}},
                     {line(shading, std::nullopt, std::nullopt), line(shading, std::nullopt, Plist::dictionary())}},
        DeliveryCase{"an object filter lets only that object through",
                     shading,
                     "quit-restoring",
                     {{shading, "tour", std::nullopt},
                      {shading, std::nullopt, std::nullopt},
                      {shading, "quit-restoring", std::nullopt},
                      {shading, "quit-restoring-later", std::nullopt}},
                     {line(shading, "quit-restoring", std::nullopt)}}),
    deliveryCaseName);

// A watch of a namespace hears each program of it claim its name and end, and nothing of names beside
// it, however alike they begin.
TEST(BusNames, ANamespaceWatchHearsEveryNameInItComeAndGoAndNoOther) {
    std::vector<std::pair<std::string, bool>> heard;
    BusName::NamespaceWatcher watcher("com.quembly.watched", [&](const std::string& name, bool owned) {
        heard.emplace_back(name, owned);
    });
    ASSERT_TRUE(watcher.isWatching());
    const std::vector<std::pair<std::string, bool>> expected{
        {"com.quembly.watched.one", true}, {"com.quembly.watched.one", false}, {"com.quembly.watched", true},
        {"com.quembly.watched", false}};
    for (const char* name : {"com.quembly.watchedness", "com.quembly.watched.one", "com.quembly.other", "com.quembly.watched"}) {
        QProcess claimer;
        claimer.start(QCoreApplication::applicationFilePath(), helperArguments({"claim", name}));
        ASSERT_TRUE(claimer.waitForStarted());
        ASSERT_TRUE(runUntil([&] { return claimer.canReadLine() || claimer.state() == QProcess::NotRunning; }));
        claimer.closeWriteChannel();
        ASSERT_TRUE(runUntil([&] { return claimer.state() == QProcess::NotRunning; }));
        claimer.waitForFinished();
    }
    ASSERT_TRUE(runUntil([&] { return heard.size() >= expected.size(); }));
    EXPECT_EQ(heard, expected);
}

TEST(Notices, UserInfoBytesThatAreNotADictionaryReachTheHandlerAsNone) {
    QProcess helper;
    ASSERT_TRUE(startObserver(helper, shading, "-"));
    sendRaw(shading, "garbage", QByteArray("not a property list"));
    auto array = PropertyList::writeBinary(Plist::array({1, 2}));
    sendRaw(shading, "array", QByteArray(reinterpret_cast<const char*>(array.data()), static_cast<qsizetype>(array.size())));
    auto good = PropertyList::writeBinary(sample());
    sendRaw(shading, "good", QByteArray(reinterpret_cast<const char*>(good.data()), static_cast<qsizetype>(good.size())));
    EXPECT_EQ(finish(helper), (std::vector<std::string>{line(shading, "garbage", std::nullopt),
                                                         line(shading, "array", std::nullopt),
                                                         line(shading, "good", sample())}));
}

TEST(Notices, SignalOfAnotherShapeIsIgnored) {
    QProcess helper;
    ASSERT_TRUE(startObserver(helper, shading, "-"));
    auto message = QDBusMessage::createSignal(Notices::path, Notices::interface, Notices::member);
    message << QString::fromStdString(shading) << 42;
    ASSERT_TRUE(QDBusConnection::sessionBus().send(message));
    ASSERT_TRUE(Notices::post(shading, "after"));
    EXPECT_EQ(finish(helper), (std::vector<std::string>{line(shading, "after", std::nullopt)}));
}

TEST(Notices, PostingProcessReceivesItsOwnNoticeOnTheMainThread) {
    std::vector<std::string> got;
    bool onMain = false;
    Notices::Observer observer;
    ASSERT_TRUE(observer.observe(shading, std::nullopt, [&](const std::string& n, const std::optional<std::string>& o,
                                                             const std::optional<Plist>& u) {
        got.push_back(line(n, o, u));
        onMain = MainThread::isMain();
    }));
    EXPECT_TRUE(observer.isObserving());
    ASSERT_TRUE(Notices::post(shading, "self", sample()));
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{line(shading, "self", sample())});
    EXPECT_TRUE(onMain);
}

TEST(Notices, TheBusTellsTheProcessThatPostedANotice) {
    const std::string name = "com.quembly.suite.test.sender";
    std::vector<std::optional<std::int32_t>> posters;
    Notices::Observer observer;
    ASSERT_TRUE(observer.observeWithSender(name, std::nullopt,
                                           [&](const std::string&, const std::optional<std::string>&,
                                               const std::optional<Plist>&, const std::string& sender) {
                                               posters.push_back(BusName::processOf(sender));
                                           }));
    ASSERT_TRUE(Notices::post(name));
    ASSERT_TRUE(runUntil([&] { return posters.size() == 1; }));

    QProcess poster;
    poster.start(QCoreApplication::applicationFilePath(), helperArguments({"post", name}));
    ASSERT_TRUE(poster.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return posters.size() == 2; }));
    const auto posterPid = static_cast<std::int32_t>(poster.processId());
    poster.closeWriteChannel();
    poster.waitForFinished();

    EXPECT_EQ(posters, (std::vector<std::optional<std::int32_t>>{static_cast<std::int32_t>(getpid()), posterPid}));
    EXPECT_EQ(BusName::processOf(":1.999999"), std::nullopt) << "no such connection";
}

// Asked off the main thread, as the posters' worker asks: who connected, and whether it still serves
// its connection; a poster that has ended does neither.
TEST(Notices, TheBusGivesAPostersCredentialsAndWhetherItStillAnswers) {
    const std::string name = "com.quembly.suite.test.credentials";
    std::optional<std::string> sender;
    Notices::Observer observer;
    ASSERT_TRUE(observer.observeWithSender(name, std::nullopt,
                                           [&](const std::string&, const std::optional<std::string>&,
                                               const std::optional<Plist>&, const std::string& s) { sender = s; }));
    QProcess poster;
    poster.start(QCoreApplication::applicationFilePath(), helperArguments({"post", name}));
    ASSERT_TRUE(poster.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return sender.has_value(); }));
    std::optional<BusName::Credentials> credentials;
    bool answers = false;
    std::thread asking([&] {
        credentials = BusName::credentialsOf(*sender);
        answers = BusName::answers(*sender);
    });
    asking.join();
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->pid, static_cast<std::int32_t>(poster.processId()));
    EXPECT_EQ(credentials->uid, ::getuid());
    if (credentials->pidfd >= 0) ::close(credentials->pidfd);
    EXPECT_TRUE(answers);

    poster.closeWriteChannel();
    poster.waitForFinished();
    ASSERT_TRUE(runUntil([&] { return !BusName::answers(*sender, 0.2); }));
    EXPECT_FALSE(BusName::credentialsOf(*sender).has_value());
}

TEST(Notices, NameOrObjectWithAnApostropheIsStillDeliveredAndFilteredExactly) {
    const std::string name = "com.quembly.it's";
    std::vector<std::string> got;
    bool done = false;
    Notices::Observer observer, byObject, marker;
    auto record = [&](const std::string& n, const std::optional<std::string>& o, const std::optional<Plist>& u) {
        got.push_back(line(n, o, u));
    };
    ASSERT_TRUE(observer.observe(name, std::nullopt, record));
    ASSERT_TRUE(byObject.observe(shading, "o'clock", record));
    ASSERT_TRUE(marker.observe(doneName, std::nullopt, [&](auto&&...) { done = true; }));
    ASSERT_TRUE(Notices::post(name, "a"));
    ASSERT_TRUE(Notices::post("com.quembly.it", "b"));
    ASSERT_TRUE(Notices::post(shading, "o'clock"));
    ASSERT_TRUE(Notices::post(shading, "o"));
    ASSERT_TRUE(Notices::post(doneName));
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(got, (std::vector<std::string>{line(name, "a", std::nullopt), line(shading, "o'clock", std::nullopt)}));
}

TEST(Notices, NoticesToSeveralObserversArriveInTheOrderPosted) {
    std::vector<int> got;
    Notices::Observer even, odd;
    auto record = [&](const std::string&, const std::optional<std::string>& o, const std::optional<Plist>&) {
        got.push_back(std::stoi(o.value_or("-1")));
    };
    ASSERT_TRUE(even.observe("com.quembly.suite.test.even", std::nullopt, record));
    ASSERT_TRUE(odd.observe("com.quembly.suite.test.odd", std::nullopt, record));
    std::vector<int> posted;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(Notices::post(i % 2 ? "com.quembly.suite.test.odd" : "com.quembly.suite.test.even", std::to_string(i)));
        posted.push_back(i);
    }
    ASSERT_TRUE(runUntil([&] { return got.size() == posted.size(); }));
    EXPECT_EQ(got, posted);
}

TEST(Notices, StoppedObserverHearsNothingMore) {
    int calls = 0;
    Notices::Observer observer, marker;
    bool markerSeen = false;
    ASSERT_TRUE(observer.observe(shading, std::nullopt, [&](auto&&...) {
        ++calls;
        observer.stop();  // from inside its own handler
    }));
    ASSERT_TRUE(marker.observe(doneName, std::nullopt, [&](auto&&...) { markerSeen = true; }));
    ASSERT_TRUE(Notices::post(shading));
    ASSERT_TRUE(Notices::post(shading));
    ASSERT_TRUE(Notices::post(doneName));
    ASSERT_TRUE(runUntil([&] { return markerSeen; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(observer.isObserving());
}

TEST(Notices, WithoutASessionBusEverythingFailsSoftly) {
    QProcess helper;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ulv-no-bus");
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(), helperArguments({"nobus"}));
    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(helper.readAllStandardOutput().toStdString(),
              "available 0 post 0 observe 0 observing 0 claim 0\n");
}

TEST(BusName, IsHeldByOneProgramAtATimeAndItsEndIsSeenAtOnce) {
    const std::string name = "com.quembly.fennic-dev";
    std::vector<bool> changes;
    BusName::Watcher watcher(name, [&](bool owned) { changes.push_back(owned); });
    ASSERT_TRUE(watcher.isWatching());
    EXPECT_FALSE(BusName::isClaimed(name));

    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), helperArguments({"claim", name}));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(BusName::isClaimed(name));
    EXPECT_FALSE(BusName::claim(name)) << "a second program does not take a held name";

    holder.closeWriteChannel();  // the holder ends
    ASSERT_TRUE(runUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    holder.waitForFinished();
    EXPECT_EQ(holder.readAllStandardOutput().toStdString(), "claimed 1\n");
    EXPECT_FALSE(BusName::isClaimed(name));
    EXPECT_TRUE(BusName::claim(name));
}

TEST(BusName, NameThatIsNotABusNameIsNotClaimed) {
    for (const char* bad : {"", "1com.quembly", "com..quembly", "noDots"}) EXPECT_FALSE(BusName::claim(bad)) << bad;
}

}  // namespace
}  // namespace ulv

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ulv::Notices::start();
    if (argc >= 2 && std::strcmp(argv[1], ulv::helperFlag) == 0)
        return ulv::runHelper(std::vector<std::string>(argv + 2, argv + argc));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
