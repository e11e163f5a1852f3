// The updater's parts with their live effects, and the shaded-count request.
#include "MarrowickKit/Update/SuiteUpdater.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/ProcessEnd.h"
#include "CommonKit/Ui/Settings/AccessRequest.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/Move/MoveToApplications.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/Notices.h"
#include "Platform/Notices/Observer.h"
#include "Platform/Processes/Processes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

namespace ulv::marrowick {

namespace {

const std::string hub(Suite::hubName);

struct ShadedRequest {
    std::function<void(std::optional<std::int64_t>)> pending;
    std::unique_ptr<Notices::Observer> observer;
    Subscription timer;
    std::uint64_t number = 0;
};

ShadedRequest& shadedRequest() {
    static ShadedRequest request;
    return request;
}

void endShaded(std::optional<std::int64_t> count) {
    auto& request = shadedRequest();
    if (request.observer) request.observer->stop();
    request.observer.reset();
    request.timer = Subscription();
    auto done = std::move(request.pending);
    request.pending = nullptr;
    if (done) done(count);
}

}  // namespace

SuiteUpdater::SuiteUpdater(Apps& apps) : apps_(apps) {}

SuiteUpdater::~SuiteUpdater() = default;

UpdateProgress& SuiteUpdater::progress() {
    if (!progress_)
        progress_ = std::make_unique<UpdateProgress>(UpdateProgress::Effects::live([this] {
            if (apps_.onChange) apps_.onChange();
        }));
    return *progress_;
}

UpdateOffering& SuiteUpdater::offering() {
    if (!offering_) offering_ = std::make_unique<UpdateOffering>(liveOffering(*this));
    return *offering_;
}

UpdateRun& SuiteUpdater::flow() {
    if (!flow_)
        flow_ = std::make_unique<UpdateRun>(UpdateRun::Effects::live(apps_, progress(), [this](const std::vector<Suite::App>& chosen) {
            std::vector<SuiteUpdate::Offer> these;
            for (const auto& each : offering().offers())
                if (std::find(chosen.begin(), chosen.end(), each.app) != chosen.end()) these.push_back(each);
            return SuiteUpdate::version(these);
        }));
    return *flow_;
}

void SuiteUpdater::askShadedCount(std::function<void(std::optional<std::int64_t>)> done) {
    MainThread::assertOn();
    endShaded(std::nullopt);
    auto& request = shadedRequest();
    const auto number = ++request.number;
    request.pending = std::move(done);
    request.observer = std::make_unique<Notices::Observer>();
    request.observer->observe(ShadingNotice::name(), std::nullopt,
                              [](const std::string&, const std::optional<std::string>& object, const std::optional<Plist>&) {
                                  const auto shaded = ShadingNotice::read(object);
                                  endShaded(shaded ? std::optional<std::int64_t>(static_cast<std::int64_t>(shaded->size()))
                                                   : std::nullopt);
                              });
    Notices::post(ShadingNotice::ask());
    request.timer = Timer::after(shadedPatience, [number] {
        if (shadedRequest().number == number) endShaded(std::nullopt);
    });
}

UpdateOffering::Effects SuiteUpdater::liveOffering(SuiteUpdater& updater) {
    UpdateOffering::Effects e;
    e.flavor = [] { return Suite::ownFlavor(); };
    e.underTest = [] { return SuiteFolders::test().has_value(); };
    e.runningVersion = [] {
        static const auto version = BundleVersion::make(MainBundle::stringForKey("CFBundleShortVersionString"),
                                                        MainBundle::stringForKey("CFBundleVersion"));
        return version;
    };
    e.versionOnDisk = []() -> std::optional<BundleVersion> {
        const auto& bundle = SuiteFolders::ownBundle();
        return bundle ? SuiteFolders::version(*bundle) : std::nullopt;
    };
    e.hubVersion = [] { return MainBundle::stringForKey("CFBundleShortVersionString").value_or(AppInfo::version()); };
    e.versions = [] {
        UpdateOffering::Versions versions;
        const auto places = SuiteFolders::places();
        for (const auto app : Suite::allCases) {
            if (app == Suite::App::hub) continue;
            const auto carried = places.carried(app);
            versions.carried[app] = carried ? SuiteFolders::version(*carried) : std::nullopt;
            versions.installed[app] = places.installedVersion(app);
        }
        return versions;
    };
    e.askToReopen = [](std::function<void()> reopen, std::function<void()> later) {
        MainQueue::post([reopen = std::move(reopen), later = std::move(later)] {
            AccessRequest::show(hub, HubReplaced::line(), nullptr, "Reopen", "Later", reopen, later);
        });
    };
    e.reopen = [] {
        const auto& bundle = SuiteFolders::ownBundle();
        std::optional<std::string> problem = bundle ? std::nullopt : std::optional<std::string>("it runs from no bundle");
        if (bundle) {
            problem = MoveToApplications::startCopy(*bundle, MoveToApplications::argumentsForCopy(::getpid(), std::nullopt));
        }
        MainQueue::post([problem] {
            if (problem) return log(LogMessage("update: the new ", hub, " could not be opened: ", privately(*problem)));
            log(LogMessage("update: the new ", hub, " is open; this one quits"));
            QCoreApplication::quit();
        });
    };
    e.show = [](const std::string& heading, const std::vector<SuiteUpdate::Offer>& offers,
                std::function<void(std::set<Suite::App>)> update, std::function<void()> later) {
        auto ticked = std::make_shared<std::set<Suite::App>>();
        auto* boxes = new QWidget;
        auto* layout = new QVBoxLayout(boxes);
        layout->setSpacing(6);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const auto& each : offers) {
            ticked->insert(each.app);
            auto* box = new QCheckBox(QString::fromStdString(each.label()));
            box->setObjectName(QString::fromUtf8(Suite::rawValue(each.app).data(), static_cast<int>(Suite::rawValue(each.app).size())));
            box->setChecked(true);
            QObject::connect(box, &QCheckBox::toggled, [ticked, app = each.app](bool on) {
                if (on) ticked->insert(app);
                else ticked->erase(app);
            });
            layout->addWidget(box, 0, Qt::AlignLeft);
        }
        AccessRequest::show(hub, heading, boxes, "Update", "Later", [ticked, update] { update(*ticked); }, later);
    };
    e.updating = [&updater] { return updater.flow().updating(); };
    e.update = [&updater](const std::vector<Suite::App>& apps) { updater.flow().run(apps); };
    e.misplaced = [] { return Suite::ownFlavor() == Suite::Flavor::release && MoveToApplications::reason().has_value(); };
    e.mover = []() -> std::optional<std::int32_t> {
        const auto pid = MoveToApplications::hubThatMovedIt();
        return pid && ProcessEnd::isRunning(*pid) ? pid : std::nullopt;
    };
    e.isGone = [](std::int32_t pid) { return !ProcessEnd::isRunning(pid); };
    e.whenGone = [](std::int32_t pid, std::function<void()> handler) { return ProcessEnd::whenEnds(pid, std::move(handler)); };
    e.say = [](const LogMessage& message) { log(message); };
    return e;
}

}  // namespace ulv::marrowick
