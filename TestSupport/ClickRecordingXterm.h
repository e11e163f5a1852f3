// A real xterm that writes down every left-button event it gets, so that a desktop test knows what
// reached the window and what never did: "P", "D", "R" for a press, drag and release made with Shift
// and Control held, "p", "d", "r" for the others.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace ulv {

class ClickRecordingXterm {
public:
    // Opens it (xterm's geometry: columns x rows + x + y), writing into a file in `folder`, and waits
    // until its window is there.
    explicit ClickRecordingXterm(const std::string& folder, const std::string& geometry = "80x24+200+200");
    // Ends it.
    ~ClickRecordingXterm();
    ClickRecordingXterm(const ClickRecordingXterm&) = delete;
    ClickRecordingXterm& operator=(const ClickRecordingXterm&) = delete;

    bool opened() const { return pid_ > 0 && number_ != 0; }
    pid_t pid() const { return pid_; }
    std::uint32_t number() const { return number_; }

    // What it got so far, in order.
    std::string seen() const;

private:
    std::string file_;
    pid_t pid_ = 0;
    std::uint32_t number_ = 0;
};

}  // namespace ulv
