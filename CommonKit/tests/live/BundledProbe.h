// A temporary home with the CommonKit probe inside a bundle, run with HOME and the XDG folders there.
#pragma once

#include "Platform/Places/Places.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Files.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ulv::test {

using Ran = ChildProcess::Ran;

class BundledProbe : public ::testing::Test {
protected:
    void SetUp() override { variables_["TZ"] = "UTC"; }

    Places::Environment environment() const { return Places::Environment::fromTable(variables_); }
    std::string logsFolder() const { return Places::logsFolder(environment()); }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>; `extra` joins the Info.plist.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID,
                       Plist::Dictionary extra = {}) {
        Plist::Dictionary info = TemporaryBundle::suiteAppInfo(bundleID, display, codeName);
        for (auto& [key, value] : extra) info[key] = value;
        return TemporaryBundle::make(root_, display, codeName, ULV_COMMONKIT_PROBE, info);
    }

    // Runs a program with the test's variables in place of the caller's, and its standard output caught.
    Ran run(const std::string& executable, const std::vector<std::string>& arguments) const {
        std::vector<std::string> command{executable};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return ChildProcess::run(command, sandbox_.childEnvironment(variables_));
    }

    Sandbox sandbox_{"commonkit-live"};
    std::string root_ = sandbox_.path();
    std::map<std::string, std::string> variables_ = sandbox_.variables();
};

}  // namespace ulv::test
