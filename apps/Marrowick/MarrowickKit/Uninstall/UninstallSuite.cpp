// The uninstall flow, each step going on in the completion of the one before, on the main thread.
#include "MarrowickKit/Uninstall/UninstallSuite.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "MarrowickCore/Setup/SuiteSetup.h"
#include "MarrowickKit/Install/DesktopRegistration.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Quit/SuiteQuitter.h"
#include "MarrowickKit/Uninstall/Trash.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Places/Places.h"
#include "Platform/Preferences/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace ulv::marrowick::UninstallSuite {

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

struct Run {
    Effects effects;
    UninstallPlan plan;
    bool extras = false;
    std::string hub;
    Names left;
    bool settingsKept = false;
};

Names stillThere(const Run& run, const Names& paths) {
    Names there;
    for (const auto& path : paths)
        if (run.effects.exists(path)) there.push_back(path);
    return there;
}

Names gone(const Names& paths, const Names& left) {
    Names went;
    for (const auto& path : paths)
        if (std::find(left.begin(), left.end(), path) == left.end()) went.push_back(path);
    return went;
}

bool strictlyIn(const std::string& path, const std::string& base) {
    if (path.empty() || path.front() != '/' || base.empty() || base.front() != '/') return false;
    const fs::path at = fs::path(path).lexically_normal();
    const fs::path folder = fs::path(base).lexically_normal();
    const auto name = at.filename().string();
    return at.parent_path() == folder && !name.empty() && name != "." && name != "..";
}

void lastRemoval(std::shared_ptr<Run> run) {
    auto& e = run->effects;
    e.say(LogMessage("uninstall: ", std::string(Suite::hubName), " itself to the Trash",
                     std::string(run->extras ? ", with its settings and this log" : ""), ", then it quits"));
    Names last{run->hub};
    if (run->extras) {
        if (const auto log = e.ownLog(); log && e.exists(*log)) last.push_back(*log);
        e.stopLogging();
    }
    e.recycle(last, [run, last](std::optional<std::string> problem) {
        auto& e = run->effects;
        if (run->extras && e.ownDomain) e.removeSettings(*e.ownDomain);
        const Names stayed = problem ? stillThere(*run, last) : Names{};
        run->left.insert(run->left.end(), stayed.begin(), stayed.end());
        if (std::find(stayed.begin(), stayed.end(), run->hub) == stayed.end()) e.unregister({run->hub});
        if (auto line = UninstallPlan::leftLine(run->left, e.home, run->settingsKept))
            e.tell("Not everything was removed", *line);
        e.quitHub();
    });
}

void finish(std::shared_ptr<Run> run) {
    auto& e = run->effects;
    const auto appsFolder = (fs::path(run->hub).parent_path() / SuiteFolders::folderName()).string();
    const auto names = e.contents(appsFolder);
    const bool onlyHidden = names && std::all_of(names->begin(), names->end(),
                                                 [](const std::string& name) { return name.starts_with("."); });
    auto goOn = [run] {
        auto& e = run->effects;
        if (auto problem = e.turnLoginItemOff()) e.say(LogMessage("uninstall: login item not removed: ", *problem));
        lastRemoval(run);
    };
    // A folder of hidden files may still hold someone's data: it goes to the Trash, never away.
    if (onlyHidden && fs::path(run->hub).is_absolute())
        return e.recycle({appsFolder}, [goOn](std::optional<std::string>) { goOn(); });
    goOn();
}

void firstRemoval(std::shared_ptr<Run> run) {
    auto& e = run->effects;
    run->hub = run->plan.apps.empty() ? e.hubPath : run->plan.apps.back();
    Names bundles(run->plan.apps.begin(), run->plan.apps.empty() ? run->plan.apps.begin() : run->plan.apps.end() - 1);
    Names first = bundles;
    if (run->extras) {
        const auto log = e.ownLog();
        for (const auto& file : run->plan.files)
            if (e.exists(file) && file != log) first.push_back(file);
    }
    e.recycle(first, [run, bundles, first](std::optional<std::string> problem) {
        auto& e = run->effects;
        if (problem) {
            e.say(LogMessage("uninstall: not everything went to the Trash: ", privately(*problem)));
            run->left = stillThere(*run, first);
        }
        const auto keptBundles = stillThere(*run, problem ? bundles : Names{});
        e.unregister(gone(bundles, keptBundles));
        if (!keptBundles.empty()) {
            if (run->extras) e.say("uninstall: an app is still there: the apps' settings are kept");
            run->settingsKept = run->extras;
        } else if (run->extras) {
            for (const auto& domain : run->plan.domains)
                if (domain != e.ownDomain) e.removeSettings(domain);
        }
        finish(run);
    });
}

SerialQueue& trashing() {
    static SerialQueue queue("suite trash");
    return queue;
}

// The domain's file and its lock go to the Trash; the domain is then closed to writes.
void removeDomain(const std::string& domain) {
    Preferences::retire(domain);
    const auto file = Places::preferencesFile(domain);
    if (!file) return;
    const auto stayed = Trash::move({*file, *file + ".lock"});
    for (const auto& problem : stayed) log(LogMessage("uninstall: settings not removed: ", privately(problem)));
}

// The confirmation; true for "Uninstall", with the choice of extras.
bool confirmed(const UninstallPlan::Lines& lines, bool& extras) {
    const std::string hub(Suite::hubName);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(hub));
    auto* layout = new QVBoxLayout(&dialog);
    auto label = [&](const std::string& text, bool small, bool secondary) {
        auto* made = new QLabel(QString::fromStdString(text));
        made->setWordWrap(true);
        made->setFixedWidth(small ? 380 : 400);
        if (secondary) made->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(made);
        return made;
    };
    auto* message = label("Uninstall " + hub + "?", false, false);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    label(std::string(Suite::name(Suite::App::gorrish)) + " quits first and restores hidden windows. The other apps then quit, and " +
              std::string(Suite::name(Suite::App::fennic)) + " restores rolled-up windows. The following apps move to the Trash:",
          false, false);
    auto joined = [](const Names& names) {
        std::string text;
        for (const auto& name : names) text += (text.empty() ? "" : "\n") + name;
        return text;
    };
    label(joined(lines.always), true, false);
    auto* also = new QCheckBox("Also remove their settings, content and logs:");
    layout->addWidget(also);
    label(joined(lines.alsoRemove), true, true);
    label("Development builds on " + std::string(PlaceNames::thisComputer) + " share these folders. Removing this content also removes " +
              std::string(Suite::name(Suite::App::gorrish)) + " boards and other app data used by those builds.",
          true, true);
    auto* buttons = new QDialogButtonBox;
    auto* uninstall = buttons->addButton("Uninstall", QDialogButtonBox::DestructiveRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(uninstall, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    Activation::bringForward();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    extras = also->isChecked();
    return accepted;
}

}  // namespace

const std::string& title() {
    static const std::string made = "Uninstall " + std::string(Suite::hubName) + "…";
    return made;
}

UninstallPlan::Folders folders() { return {Places::dataHome() + "/Ulvastra", Places::logsFolder()}; }

UninstallPlan safe(UninstallPlan plan, const UninstallPlan::Folders& folders) {
    std::erase_if(plan.files, [&](const std::string& file) {
        return !strictlyIn(file, folders.content) && !strictlyIn(file, folders.logs);
    });
    std::erase_if(plan.apps, [](const std::string& bundle) {
        const fs::path at(bundle);
        return !at.is_absolute() || at.extension() != ".app" || !strictlyIn(bundle, at.parent_path().string());
    });
    return plan;
}

Effects Effects::live() {
    Effects e;
    e.running = [] { return SuiteFolders::runningSuite(); };
    e.ownPID = static_cast<std::int32_t>(::getpid());
    e.flavor = Suite::flavor();
    e.hubPath = SuiteFolders::ownBundle().value_or("");
    e.home = Places::homeFolder();
    e.ownDomain = MainBundle::identifier();
    e.quit = [](const SuiteSetup::QuitPlan& plan, std::function<void(Names)> done) {
        SuiteQuitter::runAndKeep(plan, std::move(done));
    };
    e.removeSettings = removeDomain;
    e.exists = [](const std::string& path) {
        std::error_code error;
        return !path.empty() && fs::exists(fs::symlink_status(path, error));
    };
    e.ownLog = [] { return Log::file(); };
    e.stopLogging = [] { Log::setFile(std::nullopt); };
    e.recycle = [](const Names& paths, std::function<void(std::optional<std::string>)> done) {
        trashing().async([paths, done = std::move(done)]() mutable {
            const auto stayed = Trash::move(paths);
            std::optional<std::string> problem;
            for (const auto& line : stayed) problem = problem ? *problem + "; " + line : line;
            MainQueue::post([problem, done = std::move(done)] { done(problem); });
        });
    };
    e.contents = [](const std::string& folder) -> std::optional<Names> {
        std::error_code error;
        fs::directory_iterator items(folder, error);
        if (error) return std::nullopt;
        Names names;
        for (const auto& item : items) names.push_back(item.path().filename().string());
        return names;
    };
    e.unregister = [](const Names& bundles) {
        for (const auto& file : DesktopRegistration::unregisterInside(bundles))
            log(LogMessage("uninstall: removed the desktop entry ", privately(file)));
    };
    e.turnLoginItemOff = []() -> std::optional<std::string> {
        if (!LoginItem::isOn()) return std::nullopt;
        return LoginItem::set(false);
    };
    e.quitHub = [] { QCoreApplication::quit(); };
    e.tell = [](const std::string& title, const std::string& text) {
        log(LogMessage("uninstall: ", title, ": ", privately(text)));
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(std::string(Suite::hubName)));
        box.setText(QString::fromStdString(title));
        box.setInformativeText(QString::fromStdString(text));
        box.exec();
    };
    e.say = [](const LogMessage& message) { log(message); };
    return e;
}

void run(Effects effects, const UninstallPlan& plan, bool extras) {
    MainThread::assertOn();
    auto made = std::make_shared<Run>();
    made->effects = std::move(effects);
    made->plan = plan;
    made->extras = extras;
    auto& e = made->effects;
    e.say(LogMessage("uninstalling the suite", std::string(extras ? ", with its settings, content and logs" : "")));
    const auto stages = UninstallPlan::quits(e.running(), e.ownPID, e.flavor);
    e.quit(stages, [made](Names still) {
        if (!still.empty()) {
            made->effects.tell("The suite was not uninstalled", SuiteSetup::list(still) + " did not quit. Quit " +
                                                                    (still.size() == 1 ? "it" : "them") + ", then try again.");
            return;
        }
        firstRemoval(made);
    });
}

void confirmAndRun(const std::map<Suite::App, std::string>& locations) {
    MainThread::assertOn();
    const auto& hub = SuiteFolders::ownBundle();
    if (!hub) {
        log("uninstall: this hub runs from no bundle: nothing is uninstalled");
        return;
    }
    const auto where = folders();
    const auto plan = safe(UninstallPlan::make(Suite::flavor(), locations, *hub, where), where);
    auto effects = Effects::live();
    bool extras = false;
    if (!confirmed(plan.lines(effects.home, effects.exists), extras)) return;
    run(std::move(effects), plan, extras);
}

}  // namespace ulv::marrowick::UninstallSuite
