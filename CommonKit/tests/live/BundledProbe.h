// A temporary home with the probe program inside a bundle, run with HOME and the XDG folders there.
#pragma once

#include "Platform/Places/Places.h"
#include "Platform/PropertyList/PropertyList.h"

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

extern char** environ;

namespace ulv::testing_probe {

struct Ran {
    int status = -1;  // as waitpid gives it
    std::string output;
};

class BundledProbe : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/commonkit-live-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        variables_ = {{"HOME", root_ + "/home"},
                      {"XDG_STATE_HOME", root_ + "/state"},
                      {"XDG_DATA_HOME", root_ + "/data"},
                      {"XDG_CONFIG_HOME", root_ + "/config"},
                      {"XDG_RUNTIME_DIR", root_ + "/run"},
                      {"TZ", "UTC"}};
        for (const auto& [name, folder] : variables_)
            if (name != "TZ") std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    Places::Environment environment() const { return Places::Environment::fromTable(variables_); }
    std::string logsFolder() const { return Places::logsFolder(environment()); }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>; `extra` joins the Info.plist.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID,
                       Plist::Dictionary extra = {}) {
        std::string app = root_ + "/" + display + ".app";
        std::filesystem::create_directories(app + "/Contents/MacOS");
        Plist::Dictionary info = {{"CFBundleIdentifier", Plist(bundleID)},
                                  {"CFBundleExecutable", Plist(codeName)},
                                  {"CFBundleName", Plist(display)},
                                  {"SuiteAppName", Plist(display)},
                                  {"SuiteCodeName", Plist(codeName)}};
        for (auto& [key, value] : extra) info[key] = value;
        std::ofstream(app + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::string executable = app + "/Contents/MacOS/" + codeName;
        std::filesystem::copy_file(ULV_COMMONKIT_PROBE, executable, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
        return executable;
    }

    // Runs a program with the test's variables in place of the caller's, and its standard output caught.
    Ran run(const std::string& executable, const std::vector<std::string>& arguments) const {
        std::map<std::string, std::string> merged;
        for (char** entry = environ; *entry; ++entry) {
            std::string text(*entry);
            std::size_t equals = text.find('=');
            if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [name, value] : variables_) merged[name] = value;
        std::vector<std::string> envTexts;
        for (const auto& [name, value] : merged) envTexts.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : envTexts) envp.push_back(text.data());
        envp.push_back(nullptr);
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

    std::string root_;
    std::map<std::string, std::string> variables_;
};

}  // namespace ulv::testing_probe
