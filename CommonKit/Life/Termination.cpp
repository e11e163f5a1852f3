// The signal sources live for the rest of the process; each signal ends the event loop as a quit.
#include "CommonKit/Life/Termination.h"

#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/QuitSignals.h"
#include "Platform/MainLoop/SignalSource.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
#include <vector>

namespace ulv::Termination {

namespace {

bool signalled = false;
bool restoring = false;
// Process-wide: the sources must outlast everything the process tears down at exit, the signal
// sources' own registry among them.
std::vector<std::unique_ptr<SignalSource>>& sources() {
    static ProcessWide<std::vector<std::unique_ptr<SignalSource>>> made;
    return *made;
}

}  // namespace

bool bySignal() { return signalled; }
bool restoringAsked() { return restoring; }

void quitProperlyOnSignals() {
    MainThread::assertOn();
    if (!sources().empty()) return;
    for (int signalNumber : quitSignals) {
        sources().push_back(std::make_unique<SignalSource>(std::vector<int>{signalNumber}, [](int) {
            signalled = true;
            QCoreApplication::quit();
        }));
    }
}

void quitRestoring() {
    MainThread::assertOn();
    restoring = true;
    log("asked to quit, putting everything back (quit-restoring)");
    QCoreApplication::quit();
}

void quit() {
    MainThread::assertOn();
    // Queued: the event loop takes it as it starts, or at once when it runs already.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace ulv::Termination
