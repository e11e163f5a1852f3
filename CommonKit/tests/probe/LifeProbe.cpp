// A program the desktop tests place inside a temporary bundle: it either runs the quit-restoring
// start, or serves as the running copy that start asks to quit.
//   LifeProbe --quit-restoring           asks by command (LIFE_PROBE_ASKING=polite: by SIGTERM),
//                                        waiting LIFE_PROBE_TIMEOUT seconds (30 when not set)
//   LifeProbe serve obey|ignore          observes its control channel, prints "ready", and quits
//                                        on "quit-restoring" (obey) or stays (ignore)
//   LifeProbe reopen <bundle id>         asks the program holding the name to reopen, and prints
//                                        "answered" or "no answer"
#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonKit/Notices/NotificationCenter.h"
#include "CommonKit/Life/QuitRestoringCommand.h"
#include "CommonKit/Life/Reopen.h"
#include "Platform/Bundle/MainBundle.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace ulv;

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    const char* asking = std::getenv("LIFE_PROBE_ASKING");
    const char* timeout = std::getenv("LIFE_PROBE_TIMEOUT");
    QuitRestoringCommand::runIfAsked(
        asking && std::string_view(asking) == "polite" ? QuitRestoringCommand::Asking::politeQuit
                                                       : QuitRestoringCommand::Asking::command,
        arguments, timeout ? std::atof(timeout) : QuitRestoring::timeout);

    if (argc < 3 || (std::string_view(argv[1]) != "serve" && std::string_view(argv[1]) != "reopen")) {
        std::fputs("unknown request\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (std::string_view(argv[1]) == "reopen") {
        std::puts(Reopen::ask(argv[2]) ? "answered" : "no answer");
        return 0;
    }
    bool obey = std::string_view(argv[2]) == "obey";
    std::string id = MainBundle::identifier().value_or("");
    auto token = NotificationCenter::distributed().onMain(
        ControlProtocol::channel(id), std::string(ControlProtocol::rawValue(ControlProtocol::Command::quitRestoring)),
        [obey](const Notification&) {
            if (obey) QCoreApplication::quit();
        });
    std::puts(token ? "ready" : "not observing");
    std::fflush(stdout);
    return app.exec();
}
