// What the app's controller is made over: the made-up windows of a test build or this desktop's, the
// wheel on screen, the desktop kit's hot keys, and window pictures, which need no grant here.
#include "OrrelanKit/Controller/Controller.h"

#include "OrrelanKit/Desk/LiveDesk.h"
#include "OrrelanKit/Live/LiveWindows.h"
#include "OrrelanKit/Source/StandInWindows.h"
#include "OrrelanKit/Wheel/Wheel.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/TestHook.h"

#include <cstdlib>

namespace ulv::orrelan {

namespace {

// The wheel on screen as the controller opens and turns it.
class ShownWheel final : public WheelDoor {
public:
    ShownWheel(WindowSource& source, Settings& settings) : wheel_(source, settings) {}
    bool isOpen() const override { return wheel_.isOpen(); }
    void open(std::optional<int> heldKeys) override {
        wheel_.open(heldKeys ? std::optional<std::uint64_t>(ModifierFlags::eventFlags(ModifierFlags::fromSuiteKeys(*heldKeys)))
                             : std::nullopt);
    }
    void turn(int by) override { wheel_.turn(by); }
    void setOnEvent(std::function<void(const std::string&)> onEvent) override { wheel_.onEvent = std::move(onEvent); }
    void setHotKeys(std::function<bool(std::int64_t, int)> hotKeys) override { wheel_.asHotKey = std::move(hotKeys); }

private:
    Wheel wheel_;
};

// A test's copy of the shading app runs under an identifier of its own, so that copies of other tests
// running at the same time are not taken for it; with the test hook on, this names it. Never read in
// a release build, where the hook is off.
std::optional<std::string> shadingAppOfTheTest() {
    if (!TestHook::isOn()) return std::nullopt;
    const char* id = std::getenv("ORRELAN_TEST_SHADING_APP");
    if (!id || !*id) return std::nullopt;
    return std::string(id);
}

}  // namespace

Controller::Seams Controller::Seams::live() {
    Seams s;
    s.testBuild = TestHook::isTestBuild();
    // The desk outlives the source: the seams are kept by the controller, which lets the source go
    // first.
    auto desk = std::make_shared<LiveDesk>();
    s.source = [desk](bool testBuild, std::function<void(const std::string&)> said) -> std::unique_ptr<WindowSource> {
        if (testBuild) {
            auto standIns = std::make_unique<StandInWindows>(9, *desk);
            standIns->setSaid(std::move(said));
            return standIns;
        }
        return std::make_unique<LiveWindows>(*desk, shadingAppOfTheTest());
    };
    s.wheel = [](WindowSource& source, Settings& settings) -> std::unique_ptr<WheelDoor> {
        return std::make_unique<ShownWheel>(source, settings);
    };
    s.registerKey = ShortcutKey::live();
    // Capture takes a window's picture whenever it shows: there is nothing to grant or to open.
    s.askForPictures = [] { return true; };
    s.openPicturesSettings = [] {};
    return s;
}

}  // namespace ulv::orrelan
