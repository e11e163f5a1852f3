// A tool app's tour that begins with the practice window: run from a bundle of a suite app, it plays
// at once, says "practice <window number>" when the hub answers, and stays until its input ends.
#include "CommonCore/State/MemoryStore.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <iostream>
#include <unistd.h>

using namespace ulv;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    MemoryStore store;
    auto tour = std::make_shared<TourPlayer>(
        [] {
            return std::vector<TourStep>{TourStep::practiceWindow(),
                                         TourStep::point(TourPlayer::practiceWindow, "Try it", "Here.")};
        },
        QColor(0, 122, 255), std::nullopt, "tour", store);
    tour->play();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!tour->practiceNumber()) return;
        std::cout << "practice " << *tour->practiceNumber() << std::endl;
        watch.stop();
    });
    watch.start(50);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QApplication::quit();
    });
    return application.exec();
}
