// A program that runs the click tap on Shift and Control and keeps every press, for the tests that
// stop it, let it run again or kill it while it holds the grab: it says "ready" (or "refused") once
// the tap runs, then one line for each event its handler is given, and ends when its input closes.
#include "FeaturesSharedKit/Input/TapThread.h"

#include <iostream>
#include <mutex>
#include <string>

namespace {

void say(const std::string& line) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::cout << line << std::endl;
}

std::string nameOf(ulv::TapEvent::Type type) {
    switch (type) {
    case ulv::TapEvent::Type::leftDown: return "leftDown";
    case ulv::TapEvent::Type::leftUp: return "leftUp";
    case ulv::TapEvent::Type::leftDragged: return "leftDragged";
    case ulv::TapEvent::Type::disabledByTimeout: return "disabledByTimeout";
    }
    return "?";
}

}  // namespace

int main() {
    ulv::TapThread tap("Tap probe");
    const bool started = tap.start(Qt::ShiftModifier | Qt::ControlModifier, [](const ulv::TapEvent& event) {
        say(nameOf(event.type) + " " + std::to_string(event.number));
        return ulv::TapVerdict::swallow;
    });
    say(started ? "ready" : "refused");
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
