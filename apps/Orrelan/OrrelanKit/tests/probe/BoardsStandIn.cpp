// Plays the boards app for the tests: holds its bus name, answers each ask with its current lists,
// and takes new lists from its standard input ("hidden <notice text>", "boards <notice text>"),
// posting each at once and saying "posted". "count" has it say how many asks it heard ("asks 2");
// it says "ready" once it listens.
// "window <x> <y> <width> <height> <colour>" opens a board's window, frameless and filled with the
// colour, and says "window <number>" once it is on screen. It is the board's strip ("gorrish.strip")
// with its roll button ("gorrish.roll") published for others to press; pressed, it says "pressed",
// the window grows to 320 high (the board rolled down) and the windows the board hid are shown again
// (restored from being minimized) and no longer said to be hidden. A request to roll a board up or down changes that board's sight in the boards
// it says, says "rolled <id> up" or "rolled <id> down", and posts the boards anew.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/PressableParts.h"
#include "Platform/Desktop/WindowRequests.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace ulv;
    if (!Notices::start() || argc < 2 || !BusName::claim(argv[1])) return 1;
    std::string hidden = BoardHidingNotice::text({}), boards = BoardsNotice::text({});
    int asks = 0;
    Notices::Observer hiddenAsked, boardsAsked, rollAsked;
    hiddenAsked.observe(BoardHidingNotice::ask(), std::nullopt, [&](auto&&...) {
        ++asks;
        Notices::post(BoardHidingNotice::name(), hidden);
    });
    boardsAsked.observe(BoardsNotice::ask(), std::nullopt, [&](auto&&...) {
        ++asks;
        Notices::post(BoardsNotice::name(), boards);
    });
    rollAsked.observe(BoardsNotice::roll(), std::nullopt, [&](const std::string&, const std::optional<std::string>& object, auto&&) {
        auto roll = BoardsNotice::readRoll(object ? std::optional<std::string_view>(*object) : std::nullopt);
        auto list = BoardsNotice::read(boards);
        if (!roll || !list) return;
        for (auto& b : *list)
            if (b.id == roll->id) b.sight = roll->up ? BoardsNotice::Sight::rolledUp : BoardsNotice::Sight::shown;
        Notices::post(BoardsNotice::name(), boards = BoardsNotice::text(*list));
        std::cout << "rolled " << roll->id << (roll->up ? " up" : " down") << std::endl;
    });

    std::unique_ptr<QWidget> board;
    const auto openBoard = [&](int x, int y, int width, int height, const std::string& colour) {
        board = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        board->setWindowRole(QString::fromStdString(Suite::board().strip));
        board->setWindowTitle("board");
        QPalette palette = board->palette();
        palette.setColor(QPalette::Window, QColor(QString::fromStdString(colour)));
        board->setPalette(palette);
        board->setAutoFillBackground(true);
        auto* roll = new QPushButton("^", board.get());
        roll->setObjectName(QString::fromStdString(Suite::board().roll));
        roll->setGeometry(2, 2, 26, 26);
        QObject::connect(roll, &QPushButton::clicked, [&] {
            std::cout << "pressed" << std::endl;
            board->resize(board->width(), 320);
            const auto number = static_cast<std::uint32_t>(board->winId());
            auto list = BoardHidingNotice::read(hidden);
            if (!list) return;
            std::erase_if(*list, [&](const BoardHidingNotice::Hidden& h) {
                if (h.board != number) return false;
                WindowRequests::setMinimized(h.window, false, X11::Deadline::after(5));
                return true;
            });
            Notices::post(BoardHidingNotice::name(), hidden = BoardHidingNotice::text(*list));
        });
        board->setGeometry(x, y, width, height);
        board->show();
        PressableParts::publish(board.get(), {Suite::board().roll});
        // Said once the window is on screen: the window manager has mapped it.
        auto* mapped = new QTimer(board.get());
        QObject::connect(mapped, &QTimer::timeout, [&, mapped] {
            if (!board->isVisible() || !board->windowHandle() || !board->windowHandle()->isExposed()) return;
            mapped->stop();
            std::cout << "window " << board->winId() << std::endl;
        });
        mapped->start(20);
    };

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
            if (line.rfind("window ", 0) == 0) {
                std::istringstream words(line.substr(7));
                int x = 0, y = 0, width = 0, height = 0;
                std::string colour;
                if (words >> x >> y >> width >> height >> colour) openBoard(x, y, width, height, colour);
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
