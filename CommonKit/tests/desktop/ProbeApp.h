// A probe program running as a suite app from a bundle of its own, talked to line by line.
#pragma once

#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ulv::testing_probe {

// A temporary home whose log, state and configuration folders every probe of a test shares.
class Home {
public:
    Home() {
        char pattern[] = "/tmp/hotkeys-desktop-XXXXXX";
        root_ = mkdtemp(pattern) ? pattern : "";
        variables_ = {{"HOME", root_ + "/home"},          {"XDG_STATE_HOME", root_ + "/state"},
                      {"XDG_DATA_HOME", root_ + "/data"}, {"XDG_CONFIG_HOME", root_ + "/config"},
                      {"XDG_RUNTIME_DIR", root_ + "/run"}};
        for (const auto& [name, folder] : variables_) std::filesystem::create_directories(folder);
        std::filesystem::permissions(root_ + "/run", std::filesystem::perms::owner_all);
        // The programs make their logs folder at launch; a probe has no launch of that kind.
        std::filesystem::create_directories(root_ + "/state/Ulvastra/Logs");
    }
    ~Home() {
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    const std::string& root() const { return root_; }
    const std::map<std::string, std::string>& variables() const { return variables_; }
    std::string logFile(const std::string& codeName) const { return root_ + "/state/Ulvastra/Logs/" + codeName + ".log"; }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID) const {
        std::string app = root_ + "/" + display + ".app";
        std::filesystem::create_directories(app + "/Contents/MacOS");
        Plist::Dictionary info = {{"CFBundleIdentifier", Plist(bundleID)}, {"CFBundleExecutable", Plist(codeName)},
                                  {"CFBundleName", Plist(display)},        {"SuiteAppName", Plist(display)},
                                  {"SuiteCodeName", Plist(codeName)}};
        std::ofstream(app + "/Contents/Info.plist") << *PropertyList::writeXml(Plist(info));
        std::string executable = app + "/Contents/MacOS/" + codeName;
        std::filesystem::copy_file(ULV_HOTKEY_PROBE, executable, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
        return executable;
    }

private:
    std::string root_;
    std::map<std::string, std::string> variables_;
};

class ProbeApp {
public:
    ProbeApp(const Home& home, const std::string& executable) {
        std::map<std::string, std::string> merged;
        for (char** entry = environ; *entry; ++entry) {
            std::string text(*entry);
            std::size_t equals = text.find('=');
            if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [name, value] : home.variables()) merged[name] = value;
        std::vector<std::string> envTexts;
        for (const auto& [name, value] : merged) envTexts.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : envTexts) envp.push_back(text.data());
        envp.push_back(nullptr);
        std::string program = executable;
        char* argv[] = {program.data(), nullptr};

        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toProbe_ = in[1];
        fromProbe_ = out[0];
    }

    ~ProbeApp() {
        if (toProbe_ >= 0) close(toProbe_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromProbe_ >= 0) close(fromProbe_);
    }
    ProbeApp(const ProbeApp&) = delete;
    ProbeApp& operator=(const ProbeApp&) = delete;

    pid_t pid() const { return pid_; }

    void send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(write(toProbe_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line the probe writes; none when it writes none within `limit` or has ended.
    std::optional<std::string> nextLine(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromProbe_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            ssize_t got = read(fromProbe_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Sends a command, when given, and gives the line that answers it.
    std::string says(const std::string& commandLine = {}) {
        if (!commandLine.empty()) send(commandLine);
        return nextLine().value_or("(nothing)");
    }

    // Ends the probe at once, as a crash would.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Asks the probe to quit and waits for it.
    void quit() {
        send("quit");
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
    std::string buffer_;
};

}  // namespace ulv::testing_probe
