// The reopen request between two real processes on a private session bus: a program that serves
// before it has anything to show, and sets what a reopen shows once it has.
#include "CommonKit/Life/Reopen.h"
#include "TestSupportKit/EventLoop.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unistd.h>

namespace ulv {
namespace {

using test::ensureApplication;
using test::runFor;
using test::runUntil;

// What a second program asking `bundleID` to reopen was told; the main loop turns meanwhile, as it
// must for the request to be taken.
std::string askedBySecondProgram(const std::string& bundleID) {
    QProcess second;
    second.start(QString::fromUtf8(ULV_LIFE_PROBE), {"reopen", QString::fromStdString(bundleID)});
    if (!runUntil([&] { return second.state() == QProcess::NotRunning; })) return "(did not end)";
    return second.readAllStandardOutput().trimmed().toStdString();
}

TEST(Reopen, AHandlerSetAfterServingRunsForTheRequestsFromThenOn) {
    ensureApplication();
    const std::string id = "com.quembly.test.reopen" + std::to_string(::getpid());
    ASSERT_TRUE(Reopen::serve(id, nullptr));
    EXPECT_EQ(askedBySecondProgram(id), "answered") << "served without a handler, a request is still answered";
    runFor(0.2);  // a request wrongly carried out would have run by now

    std::vector<std::string> ran;
    Reopen::setHandler([&] { ran.push_back("first"); });
    EXPECT_EQ(askedBySecondProgram(id), "answered");
    EXPECT_TRUE(runUntil([&] { return ran.size() == 1; }));

    Reopen::setHandler([&] { ran.push_back("second"); });
    EXPECT_EQ(askedBySecondProgram(id), "answered");
    EXPECT_TRUE(runUntil([&] { return ran.size() == 2; }));
    runFor(0.2);  // a request wrongly carried out would have run by now
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    Reopen::setHandler(nullptr);
}

}  // namespace
}  // namespace ulv
