// The move to Applications and the eject of the disk image the hub came from.
#include "MarrowickKit/Move/MoveToApplications.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "CommonKit/Life/SuiteLaunch.h"
#include "CommonKit/Life/Termination.h"
#include "MarrowickCore/Settings/HubSettings.h"
#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Install/SuiteInstall.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Quit/SuiteQuitter.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Files/Files.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Places/Places.h"
#include "Platform/Places/PrivateFolder.h"
#include "Platform/Preferences/Preferences.h"
#include "Platform/Processes/Processes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMessageBox>
#include <QPushButton>
#include <QVariantMap>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace ulv::marrowick::MoveToApplications {

namespace fs = std::filesystem;

namespace {

const std::string hub(Suite::hubName);

std::optional<std::string> after(const std::vector<std::string>& arguments, std::string_view option) {
    const auto found = std::find(arguments.begin(), arguments.end(), option);
    if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
    return *(found + 1);
}

const std::vector<std::string>& commandLine() {
    static const std::vector<std::string> arguments = [] {
        std::vector<std::string> read;
        const auto text = Files::readWhole("/proc/self/cmdline");
        if (!text) return read;
        std::string each;
        for (char c : *text) {
            if (c == '\0') {
                read.push_back(each);
                each.clear();
            } else {
                each += c;
            }
        }
        if (!read.empty()) read.erase(read.begin());
        return read;
    }();
    return arguments;
}

std::string canonical(const std::string& path) {
    std::error_code error;
    auto made = fs::canonical(path, error);
    return error ? std::string() : made.string();
}

bool isHub(const std::optional<std::string>& bundleID) {
    const auto reading = bundleID ? Suite::reading(*bundleID) : std::nullopt;
    return reading && reading->app == Suite::App::hub;
}

std::string destinationIn(const std::string& folder) { return Placement::joined(folder, hub + ".app"); }

// A modal alert; gives the index of the button chosen.
int alert(const std::string& message, const std::string& text, const std::vector<std::string>& buttons) {
    Activation::bringForward();
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(hub));
    box.setText(QString::fromStdString(message));
    box.setInformativeText(QString::fromStdString(text));
    std::vector<QPushButton*> made;
    for (const auto& title : buttons) made.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    if (!made.empty()) box.setDefaultButton(made.front());
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> launch(const std::string& bundle, const std::vector<std::string>& arguments) {
    return startCopy(bundle, arguments);
}

// The process that handed this one its proof: the process descriptor open as the handed descriptor
// when this process started, read once, before any descriptor of its own could take that number.
std::optional<pid_t> moverHanded() {
    static const std::optional<pid_t> handed = [] {
        auto pid = Processes::processOfDescriptor(Processes::handedDescriptor);
        if (pid) ::close(Processes::handedDescriptor);
        return pid;
    }();
    return handed;
}

// Called at launch, before the event loop runs.
void terminate() { Termination::quit(); }

}  // namespace

std::optional<std::int32_t> pidAfterMove(const std::vector<std::string>& arguments) {
    auto text = after(arguments, afterMove);
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> volumeAfterEject(const std::vector<std::string>& arguments) { return after(arguments, ejectAfter); }

std::optional<std::int32_t> provenMover(const std::vector<std::string>& arguments, std::optional<pid_t> handedBy) {
    const auto pid = pidAfterMove(arguments);
    if (!pid || !handedBy || *handedBy != *pid) return std::nullopt;
    return pid;
}

std::optional<std::int32_t> hubThatMovedIt() { return provenMover(commandLine(), moverHanded()); }

std::optional<std::string> startCopy(const std::string& bundle, const std::vector<std::string>& arguments) {
    // The copy is handed a descriptor of this very process as its proof of who started it: a pid on
    // a command line alone proves nothing, as anyone can write one.
    const int proof = Processes::openEndDescriptor(::getpid());
    // Only a copy sealed as this hub is started, and the program started is the one checked.
    auto launched = SuiteLaunch::start(bundle, MainBundle::identifier().value_or(""), arguments, proof);
    if (proof >= 0) ::close(proof);
    if (auto* problem = std::get_if<std::string>(&launched)) return *problem;
    return std::nullopt;
}
std::optional<std::string> volumeToEject() { return volumeAfterEject(commandLine()); }

std::optional<std::int32_t> moverToSpare() {
    const auto pid = hubThatMovedIt();
    if (!pid || *pid <= 0) return std::nullopt;
    const auto running = Processes::runningApp(*pid);
    return running && !running->terminated && isHub(running->bundleIdentifier) ? pid : std::nullopt;
}

std::optional<std::string> deviceToEject(const std::string& volume, const std::optional<std::string>& moverExecutable,
                                         const std::vector<Volumes::Mount>& mounts) {
    if (volume.empty() || !moverExecutable) return std::nullopt;
    const auto mount = Volumes::mountOf(volume, mounts);
    if (!mount || mount->mountPoint != volume) return std::nullopt;
    if (mount->major != Volumes::loopMajor || !mount->source.starts_with("/dev/loop")) return std::nullopt;
    const auto holder = Volumes::mountOf(*moverExecutable, mounts);
    if (!holder || !(*holder == *mount)) return std::nullopt;
    return mount->source;
}

Ejecting Ejecting::live() {
    Ejecting e;
    e.waitForEnd = [](std::int32_t pid, double seconds) { ProcessEnd::waitForEnd(pid, seconds, [] {}); };
    e.eject = [](const std::string& device) -> std::optional<std::string> {
        // Only a loop device's own name goes into the object path.
        const std::string name = fs::path(device).filename().string();
        if (!name.starts_with("loop") || name.size() == 4 ||
            name.find_first_not_of("0123456789", 4) != std::string::npos)
            return "not a loop device";
        auto bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return "the system bus cannot be reached";
        const QString path = QString::fromStdString("/org/freedesktop/UDisks2/block_devices/" + name);
        for (const auto& [interface, method] : {std::pair{"org.freedesktop.UDisks2.Filesystem", "Unmount"},
                                                std::pair{"org.freedesktop.UDisks2.Loop", "Delete"}}) {
            auto call = QDBusMessage::createMethodCall("org.freedesktop.UDisks2", path, interface, method);
            call << QVariantMap();
            const auto reply = bus.call(call, QDBus::Block, 20000);
            if (reply.type() == QDBusMessage::ErrorMessage) return reply.errorMessage().toStdString();
        }
        return std::nullopt;
    };
    e.pause = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    e.say = [](const LogMessage& message) { log(message); };
    return e;
}

void eject(const std::string& device, std::optional<std::int32_t> mover, const Ejecting& ejecting) {
    if (mover) ejecting.waitForEnd(*mover, moverPatience);
    std::optional<std::string> problem;
    for (int attempt = 1; attempt <= ejectAttempts; ++attempt) {
        problem = ejecting.eject(device);
        if (!problem) return ejecting.say("ejected the disk image it was installed from");
        if (attempt < ejectAttempts) ejecting.pause(ejectPause);
    }
    ejecting.say(LogMessage("the disk image it was installed from was not ejected: ", privately(*problem)));
}

void ejectTheDiskImageItCameFrom() {
    const auto volume = volumeToEject();
    if (!volume) return;
    const auto mover = hubThatMovedIt();
    // The mover's executable is read now, while it still runs: once it has gone nothing tells what it was.
    std::optional<std::string> moverExecutable;
    if (mover && *mover > 0)
        if (const auto running = Processes::runningApp(*mover); running && isHub(running->bundleIdentifier))
            moverExecutable = canonical(running->executable.string());
    const auto mounts = [] {
        const auto text = Files::readWhole("/proc/self/mountinfo");
        return text ? Volumes::readMountInfo(*text) : std::vector<Volumes::Mount>{};
    }();
    const auto device = deviceToEject(canonical(*volume), moverExecutable, mounts);
    if (!device) return;
    // Never joined: a hub that quits while the eject still waits for its mover must not wait with it.
    static auto* queue = new SerialQueue("eject");
    queue->async([device = *device, mover] { eject(device, mover, Ejecting::live()); });
}

Placement::Facts facts() {
    Placement::Facts made;
    made.path = SuiteFolders::ownBundle().value_or("");
    made.home = Places::homeFolder();
    made.isReadOnlyVolume = !made.path.empty() && Volumes::isReadOnly(made.path);
    made.isDiskImage = !made.path.empty() && Volumes::isDiskImage(made.path);
    made.downloads = Places::downloadsFolder();
    made.volumes = Places::volumesFolders();
    made.isSetUp = false;
    if (const auto id = MainBundle::identifier()) {
        Preferences own(*id);
        const auto value = own.valueForKey(std::string(HubSettings::suiteSetUpKey));
        made.isSetUp = value && value->asBoolean() && *value->asBoolean();
    }
    return made;
}

std::optional<Placement::Reason> reason() {
    if (Suite::ownFlavor() != Suite::Flavor::release || !SuiteFolders::ownBundle()) return std::nullopt;
    return Placement::reason(facts());
}

std::vector<std::string> argumentsForCopy(std::int32_t ownPID, const std::optional<std::string>& volume) {
    std::vector<std::string> arguments{std::string(afterMove), std::to_string(ownPID)};
    if (volume) {
        arguments.emplace_back(ejectAfter);
        arguments.push_back(*volume);
    }
    return arguments;
}

void move(const std::string& targetFolder, const std::optional<std::string>& volume, Effects effects) {
    MainThread::assertOn();
    auto e = std::make_shared<Effects>(std::move(effects));
    const auto destination = destinationIn(targetFolder);
    std::vector<SuiteSetup::Quit> stage;
    for (const auto& running : e->otherHubs())
        stage.push_back({running, Suite::App::hub, SuiteSetup::Kind::release, SuiteSetup::Way::politeQuit});
    SuiteSetup::QuitPlan plan;
    if (!stage.empty()) plan.push_back(stage);
    e->quit(plan, [e, destination, targetFolder, volume](std::vector<std::string> still) {
        if (!still.empty())
            return e->fail({Failure::Kind::notCopied, "The running copy of " + hub + " didn't quit. Quit it, then open this copy again."});
        if (auto problem = e->copyOwnBundle(destination))
            return e->fail({Failure::Kind::notCopied, "Destination for " + hub + ": " + targetFolder + "\n" + *problem});
        e->say(LogMessage("moved to ", privately(destination), "; opening the copy"));
        e->open(destination, argumentsForCopy(e->ownPID, volume), [e, targetFolder](std::optional<std::string> error) {
            if (error)
                return e->fail({Failure::Kind::notOpened, "Try opening the copy in " + targetFolder +
                                                              " from " + std::string(PlaceNames::fileManager) + ". The system reported: " + *error});
            e->say("the copy is open; this one ends");
            e->end();
        });
    });
}

Effects Effects::live() {
    Effects e;
    e.ownPID = static_cast<std::int32_t>(::getpid());
    e.otherHubs = [] {
        std::vector<SuiteSetup::Running> hubs;
        const auto own = MainBundle::identifier();
        for (const auto& app : Processes::runningApps()) {
            if (app.terminated || app.identity.pid == ::getpid() || !own || app.bundleIdentifier != own) continue;
            hubs.push_back({app.identity.pid, *app.bundleIdentifier,
                            app.bundlePath ? std::optional(app.bundlePath->string()) : std::nullopt});
        }
        return hubs;
    };
    e.quit = [](const SuiteSetup::QuitPlan& plan, std::function<void(std::vector<std::string>)> done) {
        SuiteQuitter::runAndKeep(plan, std::move(done));
    };
    e.copyOwnBundle = [](const std::string& destination) -> std::optional<std::string> {
        const auto& own = SuiteFolders::ownBundle();
        if (!own) return "this copy runs from no bundle";
        SuiteInstall::CopyRules rules;
        if (SuiteFolders::checksSignatures()) rules.mustBe = MainBundle::identifier();
        if (SuiteFolders::tellsTheDesktop())
            rules.registered = [](const std::string& bundle) {
                if (auto problem = DesktopRegistration::registerBundle(bundle))
                    log(LogMessage("the desktop was not told of ", privately(bundle), ": ", privately(*problem)));
            };
        return SuiteInstall::liveCopy(*own, destination, Suite::App::hub, rules);
    };
    e.open = [](const std::string& bundle, const std::vector<std::string>& arguments,
                std::function<void(std::optional<std::string>)> done) {
        auto problem = launch(bundle, arguments);
        MainQueue::post([problem = std::move(problem), done = std::move(done)] { done(problem); });
    };
    e.end = [] { std::exit(0); };
    e.fail = [](const Failure& failure) {
        log(LogMessage("not moved: ", privately(failure.message)));
        alert(failure.kind == Failure::Kind::notCopied ? hub + " wasn't copied to Applications"
                                                       : hub + " was copied to Applications but didn't open",
              failure.message, {"OK"});
        terminate();
    };
    e.say = [](const LogMessage& message) { log(message); };
    return e;
}

bool offerIfMisplaced(bool suiteSetUp) {
    MainThread::assertOn();
    if (Suite::ownFlavor() != Suite::Flavor::release) return false;
    auto here = facts();
    here.isSetUp = suiteSetUp;
    const auto why = Placement::reason(here);
    if (!why) return false;
    std::error_code error;
    // The system's folder only when no other user may write it or owns it: being able to write there
    // is not enough, as another user who can could put a program under the hub's name.
    const bool systemWritable = ::access("/Applications", W_OK) == 0 && Places::ownFolder("/Applications", false).path;
    const auto folder = Placement::applicationsFolder(systemWritable, Places::homeFolder());
    log(LogMessage("running from the wrong place (", std::string(Placement::rawValue(*why)), "): offering to move to ",
                   privately(folder)));
    const auto destination = destinationIn(folder);
    const auto installed = fs::exists(destination, error) ? SuiteFolders::version(destination) : std::nullopt;
    const auto own = SuiteFolders::version(here.path);
    if (Placement::wouldPutBack(own, installed)) {
        log(LogMessage("a newer ", hub, " (", installed->description(), ") is installed already; this one (",
                       own ? own->description() : std::string("?"), ") is not put over it"));
        const int chosen = alert("A newer " + hub + " is already installed.", Placement::newerInstalledLine(*installed, own),
                                 {"Open Installed Copy", "Quit"});
        if (chosen != 0) {
            terminate();
            return true;
        }
        // The copy is told who opened it, so that its one-copy check spares this one until it ends.
        if (auto problem = launch(destination, argumentsForCopy(static_cast<std::int32_t>(::getpid()), std::nullopt))) {
            log(LogMessage("not moved: the installed copy did not open: ", privately(*problem)));
            alert("The installed " + hub + " didn't open", "Try opening it in " + folder +
                                                              " from " + std::string(PlaceNames::fileManager) + ". The system reported: " + *problem,
                  {"OK"});
        }
        MainQueue::post([] { std::exit(0); });
        return true;
    }
    const bool stays = Placement::canStay(*why);
    const std::string text = stays ? (here.isSetUp ? "You can keep using " + hub + " here or install a copy in Applications."
                                                   : "Install a copy of " + hub + " in Applications to finish setting up its apps.")
                                   : hub + " needs to be in Applications to work.";
    const int chosen = alert("Install " + hub + " in Applications?", text, {"Install", stays ? "Not Now" : "Quit"});
    if (chosen == 0) {
        std::optional<std::string> volume;
        if (*why == Placement::Reason::diskImage)
            if (const auto mount = Volumes::mountOf(here.path)) volume = mount->mountPoint;
        move(folder, volume, Effects::live());
        return true;
    }
    log(LogMessage("not moved: the user chose ", std::string(stays ? "Not Now" : "Quit")));
    if (stays) return false;
    terminate();
    return true;
}

}  // namespace ulv::marrowick::MoveToApplications
