// The desktop as a person or a script moves it, through xdotool, xprop and xrandr.
#include "TestSupportKit/XTools.h"

#include "TestSupport/ChildProcess.h"
#include "TestSupportKit/EventLoop.h"

#include <sstream>

namespace ulv::test::XTools {
namespace {

bool succeeds(std::vector<std::string> command) {
    return ChildProcess::run(std::move(command), std::nullopt, ChildProcess::Stream::discarded).exitCode() == 0;
}

std::string outputOf(std::vector<std::string> command) {
    std::string text = ChildProcess::run(std::move(command), std::nullopt, ChildProcess::Stream::discarded).output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

bool movePointer(int x, int y) { return succeeds({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

bool moveToDesktop(std::uint32_t window, int desktop) {
    return succeeds({"xdotool", "set_desktop_for_window", std::to_string(window), std::to_string(desktop)});
}

bool setProperty(std::uint32_t window, const std::string& name, const std::string& format, const std::string& value) {
    return succeeds({"xprop", "-id", std::to_string(window), "-f", name, format, "-set", name, value});
}

bool setMonitor(const std::string& name, const std::string& geometry, const std::string& output) {
    return succeeds({"xrandr", "--setmonitor", name, geometry, output});
}

bool deleteMonitor(const std::string& name) { return succeeds({"xrandr", "--delmonitor", name}); }

bool activate(std::uint32_t window) { return succeeds({"xdotool", "windowactivate", "--sync", std::to_string(window)}); }

bool pressKeyIn(std::uint32_t window, const std::string& key) {
    return succeeds({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "--clearmodifiers", key});
}

bool pressKey(const std::string& key) { return succeeds({"xdotool", "key", key}); }

bool clickAt(int x, int y) {
    return succeeds({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

bool drag(int x, int y, int dx, int dy) {
    const auto to = [](int px, int py) { return std::vector<std::string>{"xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py)}; };
    std::vector<std::string> down = to(x, y);
    down.insert(down.end(), {"mousedown", "1"});
    if (!succeeds(down)) return false;
    runFor(0.3);
    const int startX = x + 4;
    if (!succeeds(to(startX, y))) return false;
    runFor(0.3);
    for (int step = 1; step <= 5; ++step) {
        if (!succeeds(to(startX + dx * step / 5, y + dy * step / 5))) return false;
        runFor(0.15);
    }
    return succeeds({"xdotool", "mouseup", "1"});
}

bool pictureOfScreen(const std::string& path) { return succeeds({"import", "-window", "root", path}); }

std::string property(std::uint32_t window, const std::string& name) {
    return outputOf({"xprop", "-id", std::to_string(window), name});
}

std::vector<std::uint32_t> numbers(std::uint32_t window, const std::string& name) {
    const std::string line = property(window, name);
    const auto equals = line.find(" = ");
    std::vector<std::uint32_t> found;
    if (equals == std::string::npos) return found;
    std::istringstream values(line.substr(equals + 3));
    for (std::string value; std::getline(values, value, ',');) {
        try {
            found.push_back(static_cast<std::uint32_t>(std::stoul(value, nullptr, 0)));
        } catch (const std::exception&) {
            return {};
        }
    }
    return found;
}

std::string activeWindowName() { return outputOf({"xdotool", "getactivewindow", "getwindowname"}); }

std::uint32_t activeWindow() {
    const std::string id = outputOf({"xdotool", "getactivewindow"});
    return id.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(id));
}

std::vector<std::uint32_t> visibleWindowsTitled(const std::string& title, std::optional<pid_t> pid) {
    std::vector<std::string> search{"xdotool", "search", "--onlyvisible"};
    // Without --all, xdotool takes a window that meets either condition.
    if (pid) search.insert(search.end(), {"--all", "--pid", std::to_string(*pid)});
    search.insert(search.end(), {"--name", "^" + title + "$"});
    std::istringstream ids(outputOf(search));
    std::vector<std::uint32_t> found;
    for (std::uint32_t window; ids >> window;) found.push_back(window);
    return found;
}

}  // namespace ulv::test::XTools
