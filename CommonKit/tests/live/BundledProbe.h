// A temporary home with the probe program inside a bundle, run with HOME and the XDG folders there.
#pragma once

#include "Platform/Places/Places.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ulv::testing_probe {

struct Ran {
    int status = -1;  // as waitpid gives it
    std::string output;
};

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
        std::vector<std::string> envTexts = sandbox_.childEnvironment(variables_);
        std::vector<char*> envp = pointersTo(envTexts);
        std::vector<std::string> argTexts{executable};
        argTexts.insert(argTexts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& text : argTexts) argv.push_back(text.data());
        argv.push_back(nullptr);

        Ran ran;
        int out[2];
        if (pipe(out) != 0) return ran;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned == 0) {
            char buffer[4096];
            ssize_t got;
            while ((got = read(out[0], buffer, sizeof buffer)) > 0) ran.output.append(buffer, static_cast<std::size_t>(got));
            waitpid(pid, &ran.status, 0);
        }
        close(out[0]);
        return ran;
    }

    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    Sandbox sandbox_{"commonkit-live"};
    std::string root_ = sandbox_.path();
    std::map<std::string, std::string> variables_ = sandbox_.variables();
};

}  // namespace ulv::testing_probe
