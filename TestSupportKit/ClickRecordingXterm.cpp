// The recording is xterm's own: its translations type a letter into the terminal for each button
// event, and the terminal's program copies what it is typed into the file.
#include "TestSupportKit/ClickRecordingXterm.h"

#include "TestSupport/Files.h"
#include "TestSupportKit/EventLoop.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace ulv::test {

ClickRecordingXterm::ClickRecordingXterm(const std::string& folder, const std::string& geometry)
    : file_(folder + "/clicks"),
      xterm_("clicks", geometry, "xterm",
             {"-xrm", "XTerm*VT100.translations: #replace \\n"
                      "Shift Ctrl <Btn1Down>: string(\"P\")\\n Shift Ctrl <Btn1Motion>: string(\"D\")\\n"
                      "Shift Ctrl <Btn1Up>: string(\"R\")\\n <Btn1Down>: string(\"p\")\\n <Btn1Motion>: string(\"d\")\\n"
                      "<Btn1Up>: string(\"r\")"},
             {"sh", "-c", "stty raw -echo; exec cat > '" + file_ + "'"}) {
    if (!opened()) return;
    // Its program has the file open once it reads what it is typed.
    runUntil([&] { return std::filesystem::exists(file_); }, 10);
    // Placed and decorated before anything is asked of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::string ClickRecordingXterm::seen() const { return contentOf(file_); }

}  // namespace ulv::test
