// The bare life of a program until its delegate takes over.
#include "CommonKit/AppShell.h"

#include "Platform/MainLoop/SignalSource.h"

#include <QApplication>

#include <csignal>

namespace ulv::AppShell {

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    SignalSource quitSignals({SIGTERM, SIGINT, SIGHUP}, [](int) { QCoreApplication::quit(); });
    return app.exec();
}

}  // namespace ulv::AppShell
