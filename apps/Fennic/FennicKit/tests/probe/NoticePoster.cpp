// A program the desktop tests run, from the bundle of a suite app or from none, to post one notice on
// the suite's bus and stay on the bus a while after, so that whoever hears it can still ask the bus
// which process posted it. Arguments: the name, the object, and the seconds to stay (5 by default).
#include "Platform/Notices/Notices.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: NoticePoster <name> <object> [seconds]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (!ulv::Notices::start() || !ulv::Notices::post(argv[1], std::string(argv[2]))) {
        std::fprintf(stderr, "no session bus\n");
        return 1;
    }
    std::printf("posted\n");
    std::fflush(stdout);
    const double seconds = argc > 3 ? std::stod(argv[3]) : 5.0;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    return app.exec();
}
