// The recording is xterm's own: its translations type a letter into the terminal for each button
// event, and the terminal's program copies what it is typed into the file.
#include "TestSupport/ClickRecordingXterm.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace ulv {

namespace {

// The window xdotool finds for the process, once it shows; 0 when none comes.
std::uint32_t windowOf(pid_t pid) {
    const std::string command = "timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* found = ::popen(command.c_str(), "r");
    if (found == nullptr) return 0;
    unsigned long window = 0;
    if (std::fscanf(found, "%lu", &window) != 1) window = 0;
    ::pclose(found);
    return static_cast<std::uint32_t>(window);
}

}  // namespace

ClickRecordingXterm::ClickRecordingXterm(const std::string& folder, const std::string& geometry)
    : file_(folder + "/clicks") {
    std::vector<std::string> args{
        "xterm", "-T", "clicks", "-geometry", geometry, "-xrm",
        "XTerm*VT100.translations: #replace \\n"
        "Shift Ctrl <Btn1Down>: string(\"P\")\\n Shift Ctrl <Btn1Motion>: string(\"D\")\\n"
        "Shift Ctrl <Btn1Up>: string(\"R\")\\n <Btn1Down>: string(\"p\")\\n <Btn1Motion>: string(\"d\")\\n"
        "<Btn1Up>: string(\"r\")",
        "-e", "sh", "-c", "stty raw -echo; exec cat > '" + file_ + "'"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "xterm", nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = 0;
        return;
    }
    number_ = windowOf(pid_);
    // Its program has the file open once it reads what it is typed.
    for (int i = 0; i < 500 && !std::ifstream(file_).good(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Placed and decorated before anything is asked of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

ClickRecordingXterm::~ClickRecordingXterm() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string ClickRecordingXterm::seen() const {
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ulv
