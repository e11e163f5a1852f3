// The live folders port: each call forwards to the suite's folders, the install or the quitter.
#include "MarrowickKit/Install/FoldersPort.h"

#include "MarrowickKit/Install/SuiteInstall.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Quit/SuiteQuitter.h"

namespace ulv::marrowick {

SuiteFoldersPort liveFoldersPort() {
    SuiteFoldersPort port;
    port.answerFound = [](std::function<std::optional<std::string>(Suite::App)> found) {
        SuiteFolders::setFound(std::move(found));
    };
    port.testFoldersSet = [] { return SuiteFolders::test().has_value(); };
    port.installed = [](Suite::App app) { return SuiteFolders::installed(app); };
    port.carried = [](Suite::App app) { return SuiteFolders::carried(app); };
    port.quits = [](const std::set<Suite::App>& chosen, std::optional<Suite::App> only) {
        return SuiteFolders::quits(chosen, only);
    };
    port.install = [](const std::vector<Suite::App>& apps, const SuiteSetup::QuitPlan& quits,
                      std::function<void(std::vector<std::string>)> done) {
        SuiteInstall::run(apps, quits, nullptr, [done = std::move(done)](SuiteInstall::Outcome outcome) {
            done(std::move(outcome.problems));
        });
    };
    port.suiteIsQuitting = [] { return SuiteQuitter::isWorking(); };
    return port;
}

}  // namespace ulv::marrowick
