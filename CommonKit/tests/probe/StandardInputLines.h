// How a probe takes its commands: a line at a time from its standard input, on the main loop, each
// answered with a line on its standard output.
#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace ulv::test {

// Calls `command` with each line as it arrives, for as long as the caller keeps what this gives; the
// application quits when the input ends.
inline std::unique_ptr<QSocketNotifier> readLines(std::function<void(const std::string&)> command) {
    auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    auto pending = std::make_shared<std::string>();
    QObject::connect(input.get(), &QSocketNotifier::activated, [pending, command] {
        char buffer[512];
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            command(line);
        }
    });
    return input;
}

// Says "ready", then runs the application's loop with the commands read as they come; gives the loop's
// exit status.
inline int serveCommands(std::function<void(const std::string&)> command) {
    auto input = readLines(std::move(command));
    std::cout << "ready" << std::endl;
    return QCoreApplication::exec();
}

}  // namespace ulv::test
