// Finding earlier copies in the running applications, and giving way to them.
#include "CommonKit/Life/OneCopy.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/Reopen.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/QuitSignals.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Processes/Processes.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace ulv::OneCopy {

namespace {

bool earlierExists(const std::vector<RunningCopy>& copies, const RunningCopy& mine, std::optional<std::int32_t> except,
                   bool skipMine) {
    for (const auto& copy : copies) {
        if (skipMine && copy.pid == mine.pid) continue;
        if (except && copy.pid == *except) continue;
        if (startedBefore(copy.started, copy.pid, mine.started, mine.pid)) return true;
    }
    return false;
}

// The process ends here without unwinding the application that was just made; what the log wrote is
// already on disk.
[[noreturn]] void end() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

}  // namespace

bool startedBefore(std::optional<Date> startedA, std::int32_t pidA, std::optional<Date> startedB, std::int32_t pidB) {
    if (startedA && startedB && startedA->secondsSinceReference != startedB->secondsSinceReference)
        return startedA->secondsSinceReference < startedB->secondsSinceReference;
    return pidA < pidB;
}

bool givesWayToSameApp(const std::vector<RunningCopy>& copies, const RunningCopy& mine,
                       std::optional<std::int32_t> except) {
    return earlierExists(copies, mine, except, true);
}

bool givesWayToOtherFlavor(const std::vector<RunningCopy>& copies, const RunningCopy& mine,
                           std::optional<std::int32_t> except) {
    return earlierExists(copies, mine, except, false);
}

AlertWords otherFlavorWords(const std::string& app, bool otherIsInstalled) {
    const std::string other = otherIsInstalled ? "installed copy" : "development build";
    return AlertWords{app + " is already running.",
                      "The " + other + " of " + app +
                          " is running. Both copies share data, so only one can run at a time. Quit the " + other +
                          ", then reopen this one."};
}

std::vector<RunningCopy> runningCopies(const std::string& bundleID) {
    std::vector<RunningCopy> copies;
    const pid_t self = ::getpid();
    for (const auto& app : Processes::runningApps()) {
        if (app.terminated || app.bundleIdentifier != bundleID || app.identity.pid == self) continue;
        copies.push_back(RunningCopy{app.launchDate, app.identity.pid});
    }
    return copies;
}

void quitIfAnotherIsRunning(std::optional<std::int32_t> except) {
    MainThread::assertOn();
    auto own = AppInfo::bundleID();
    if (!own) return;
    const std::string& name = AppInfo::name();
    const RunningCopy mine{Processes::launchDateOf(::getpid()), static_cast<std::int32_t>(::getpid())};

    if (givesWayToSameApp(runningCopies(*own), mine, except)) {
        // Opening the program again shows the running copy's window, as the user meant.
        Reopen::ask(*own);
        log(LogMessage("another copy of ", name, " is already running; this one is quitting"));
        end();
    }

    auto reading = Suite::reading(*own);
    if (!reading || reading->flavor == Suite::Flavor::test) return;
    const bool iAmDevelopment = reading->flavor == Suite::Flavor::development;
    const auto otherFlavor = iAmDevelopment ? Suite::Flavor::release : Suite::Flavor::development;
    if (!givesWayToOtherFlavor(runningCopies(Suite::identifier(reading->app, otherFlavor)), mine, except)) return;

    const std::string which = iAmDevelopment ? "the installed copy" : "the development build";
    log(LogMessage(which, " of ", name, " is running, which keeps the same content; this one is quitting. Quit that one first."));
    // Nothing of the program runs yet that a quit would have to put back: while the alert waits for
    // the user, a quit signal (the hub's staged quit) ends this copy as the signal's default does.
    sigset_t quitting;
    sigemptyset(&quitting);
    for (int signalNumber : quitSignals) sigaddset(&quitting, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &quitting, nullptr);
    auto words = otherFlavorWords(name, iAmDevelopment);
    // The title bar names the program speaking, as every alert of the suite does; the words say why.
    QMessageBox alert(QMessageBox::Warning, QString::fromStdString(name), QString::fromStdString(words.title),
                      QMessageBox::Ok);
    alert.setInformativeText(QString::fromStdString(words.text));
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    alert.show();
    alert.raise();
    alert.activateWindow();
    alert.exec();
    Plist::Dictionary userInfo = ControlProtocol::Quitting::userInfo(true).value_or(Plist::Dictionary{});
    Notices::post(ControlProtocol::quittingChannel(*own), std::nullopt, Plist(userInfo));
    // A round trip to the bus on the same connection: the notice has left once it is answered.
    BusName::isClaimed(*own);
    end();
}

}  // namespace ulv::OneCopy
