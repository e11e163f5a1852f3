// Plays the boards app for the tests: holds its bus name, answers each ask with its current lists,
// and takes new lists from its standard input ("hidden <notice text>", "boards <notice text>"),
// posting each at once and saying "posted". "count" has it say how many asks it heard ("asks 2");
// it says "ready" once it listens.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace ulv;
    if (!Notices::start() || argc < 2 || !BusName::claim(argv[1])) return 1;
    std::string hidden = BoardHidingNotice::text({}), boards = BoardsNotice::text({});
    int asks = 0;
    Notices::Observer hiddenAsked, boardsAsked;
    hiddenAsked.observe(BoardHidingNotice::ask(), std::nullopt, [&](auto&&...) {
        ++asks;
        Notices::post(BoardHidingNotice::name(), hidden);
    });
    boardsAsked.observe(BoardsNotice::ask(), std::nullopt, [&](auto&&...) {
        ++asks;
        Notices::post(BoardsNotice::name(), boards);
    });
    // Lines may come several at a time: all that came are taken at each wake.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "count") {
                std::cout << "asks " << asks << std::endl;
                continue;
            }
            if (line.rfind("hidden ", 0) == 0) Notices::post(BoardHidingNotice::name(), hidden = line.substr(7));
            if (line.rfind("boards ", 0) == 0) Notices::post(BoardsNotice::name(), boards = line.substr(7));
            std::cout << "posted" << std::endl;
        }
    });
    std::cout << "ready" << std::endl;
    return app.exec();
}
