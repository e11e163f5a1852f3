// Real xterm windows for the desktop tests: opened with a title and geometry, waited for until the
// window manager lists and frames them, and ended with the test.
#pragma once

#include "TestSupport/ChildProcess.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv::test {

class Xterm {
public:
    // The geometry is xterm's: columns x rows + x + y. `program` is xterm, or a copy of it (such as
    // one laid out in a bundle); `options` are more of xterm's own ("-bg", "black"), and `runs` the
    // program in the terminal, which keeps the window until it ends.
    Xterm(std::string title, std::string geometry, std::string program = "xterm", std::vector<std::string> options = {},
          std::vector<std::string> runs = {"sleep", "600"});

    bool opened() const { return process_.pid() > 0 && number_ != 0; }
    std::int32_t pid() const { return pid_; }
    std::uint32_t number() const { return number_; }
    const std::string& title() const { return title_; }

    // Whether the program has ended (reaping it when it has).
    bool ended();

private:
    std::string title_;
    ChildProcess process_;
    std::int32_t pid_ = 0;
    std::uint32_t number_ = 0;
};

}  // namespace ulv::test
