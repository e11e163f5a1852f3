// A person's copy of a suite app, started beside a test and outside its sandbox.
#include "TestSupport/Bystander.h"

#include "Platform/Processes/Processes.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace ulv::test {

Bystander::Bystander(const std::string& probe, const std::string& bundleID, const std::string& displayName,
                     const std::string& codeName)
    : bundleID_(bundleID) {
    const std::string executable = TemporaryBundle::make(folder_.path(), displayName, codeName, probe,
                                                         TemporaryBundle::suiteAppInfo(bundleID, displayName, codeName));
    const std::string home = folder_.path() + "/home";
    std::filesystem::create_directories(home + "/run");
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    auto environment = environmentWith({{"HOME", home}, {"XDG_CONFIG_HOME", home + "/config"},
                                        {"XDG_STATE_HOME", home + "/state"}, {"XDG_DATA_HOME", home + "/data"},
                                        {"XDG_CACHE_HOME", home + "/cache"}, {"XDG_RUNTIME_DIR", home + "/run"}},
                                       {Processes::sandboxVariable, "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{executable}, environment);
    EXPECT_GT(process_->pid(), 0) << bundleID_ << ": the bystander did not start";
    EXPECT_TRUE(process_->waitFor("ready")) << bundleID_ << ": the bystander did not come up";
}

Bystander::~Bystander() { process_->kill(); }

pid_t Bystander::pid() const { return process_->pid(); }

std::string Bystander::disturbed() {
    // What it said so far is all there is to read: each signal it heard, it said at once. (A shorter
    // limit than a few milliseconds would pass before anything is read.)
    while (process_->nextLine(std::chrono::milliseconds(10))) {
    }
    std::string what;
    for (const auto& line : process_->lines())
        if (line.starts_with("signal ")) what += (what.empty() ? "" : ", ") + line;
    if (!ended_ && process_->endsWithin(std::chrono::milliseconds(0))) ended_ = true;
    if (ended_) what += (what.empty() ? "" : ", ") + std::string("it ended");
    return what.empty() ? what : "the bystander " + bundleID_ + " started outside the test: " + what;
}

}  // namespace ulv::test
