// A real xterm that writes down every left-button event it gets, so that a desktop test knows what
// reached the window and what never did: "P", "D", "R" for a press, drag and release made with Shift
// and Control held, "p", "d", "r" for the others.
#pragma once

#include "TestSupportKit/Xterm.h"

#include <cstdint>
#include <string>

namespace ulv::test {

class ClickRecordingXterm {
public:
    // Opens it (xterm's geometry: columns x rows + x + y), writing into a file in `folder`, and waits
    // until its window is there and its program writes down what it gets. It is ended with the test.
    explicit ClickRecordingXterm(const std::string& folder, const std::string& geometry = "80x24+200+200");

    bool opened() const { return xterm_.opened(); }
    std::int32_t pid() const { return xterm_.pid(); }
    std::uint32_t number() const { return xterm_.number(); }

    // What it got so far, in order.
    std::string seen() const;

private:
    std::string file_;
    Xterm xterm_;
};

}  // namespace ulv::test
