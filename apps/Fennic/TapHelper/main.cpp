// The click tap's helper: holds the tap's synchronous grab for Dulmere in a session of its own, so
// that no press stays frozen past its deadline while Dulmere is stopped, hangs or has died. Started
// by the tap with its end of their socket as descriptor 3; ends when Dulmere's end closes.
#include "Platform/Input/GrabHelper.h"
#include "Platform/Processes/Processes.h"

#include <csignal>

int main() {
    // Nothing from a terminal reaches a process of another session; a gone peer is seen on reading.
    std::signal(SIGPIPE, SIG_IGN);
    return ulv::Input::GrabHelper::serve(ulv::Processes::handedDescriptor);
}
