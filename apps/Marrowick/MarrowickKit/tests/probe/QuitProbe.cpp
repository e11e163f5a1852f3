// A suite app for the staged quitter's tests: run from a bundle as <bundle id>, it heeds the
// "quit-restoring" control notice ("heeds"), ignores it and ends on SIGTERM ("ignores"), or ignores
// both ("never"). It writes "ready" into the file its second argument names once it listens. With
// "says" it also posts its own "<bundle id>.status" then, as the app itself would.
#include "CommonCore/Protocol/ControlProtocol.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

#include <QCoreApplication>

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void ended(int) { ::_exit(0); }
void ignored(int) {}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    struct sigaction action {};
    action.sa_handler = mode == "never" ? ignored : ended;
    ::sigaction(SIGTERM, &action, nullptr);
    ulv::Notices::start();
    ulv::Notices::Observer control;
    const auto id = ulv::MainBundle::identifier().value_or("");
    control.observe(ulv::ControlProtocol::channel(id), std::nullopt,
                    [&](const std::string&, const std::optional<std::string>& object, const std::optional<ulv::Plist>&) {
                        if (mode == "heeds" && object == "quit-restoring") ::_exit(0);
                    });
    std::ofstream(argv[2]) << "ready\n";
    if (mode == "says") ulv::Notices::post(ulv::ControlProtocol::statusChannel(id));
    return application.exec();
}
