// The hot-key probe running as a suite app from a bundle of its own, talked to line by line, and the
// temporary home every probe of a test shares.
#pragma once

#include "TestSupport/ChildProcess.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <filesystem>
#include <string>

namespace ulv::test {

class Home {
public:
    Home() {
        // The programs make their logs folder at launch; a probe has no launch of that kind.
        std::filesystem::create_directories(root() + "/state/Ulvastra/Logs");
    }

    const std::string& root() const { return sandbox_.path(); }
    const Sandbox& sandbox() const { return sandbox_; }
    std::string logFile(const std::string& codeName) const { return root() + "/state/Ulvastra/Logs/" + codeName + ".log"; }

    // The probe as <root>/<display>.app/Contents/MacOS/<code name>.
    std::string bundle(const std::string& display, const std::string& codeName, const std::string& bundleID) const {
        return TemporaryBundle::make(root(), display, codeName, ULV_HOTKEY_PROBE,
                                     TemporaryBundle::suiteAppInfo(bundleID, display, codeName));
    }

private:
    Sandbox sandbox_{"hotkeys-desktop"};
};

class ProbeApp : public ChildProcess {
public:
    ProbeApp(const Home& home, const std::string& executable) : ProbeApp(home.sandbox(), executable) {}

    // Any probe program, run with the sandbox's folders as its home.
    ProbeApp(const Sandbox& sandbox, const std::string& executable)
        : ChildProcess({executable}, sandbox.childEnvironment()) {}

    // Asks the probe to quit and waits for it.
    void quit() {
        send("quit");
        wait();
    }
};

}  // namespace ulv::test
