// The common settings section, kept current, and opening the hub once or twice.
#include "CommonKit/Ui/Settings/AppBasics.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/Desktop/PrivacyPane.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/AccessibilityAccess.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/HubKeeper.h"
#include "CommonKit/Life/InstalledApps.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Link/SuiteSignature.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "CommonKit/Ui/Menus/StatusMenu.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Notices/BusName.h"
#include "CommonKit/Life/SuiteLaunch.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace ulv {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(SettingsParts::textWidth);
    return line;
}

}  // namespace

void OnceStarted::start() {
    auto self = shared_from_this();
    if (seams_.whenStarted) waiting_ = seams_.whenStarted([self] { self->finish(); });
    if (seams_.after) seams_.after(longestWait, [self] { self->finish(); });
}

void OnceStarted::finish() {
    if (done_) return;
    done_ = true;
    waiting_.cancel();
    if (seams_.open) seams_.open();
}

AppBasics::Seams AppBasics::Seams::live() {
    Seams s;
    s.loginIsOn = [] { return LoginItem::isOn(); };
    s.setLogin = [](bool on) { return LoginItem::set(on); };
    s.loginNote = [] { return LoginItem::note(); };
    s.hubRunning = [] { return HubPresence::isRunning(); };
    // Whether the hub is there, as the page is drawn; opening it checks that it is ours.
    s.hubInstalled = [] { return InstalledApps::isKnown(Suite::hub()); };
    s.watchHub = [](std::function<void()> handler) { return HubPresence::watch(std::move(handler)); };
    s.trusted = [] { return AccessibilityAccess::isGranted(); };
    s.requestAccess = [] { AccessibilityAccess::request(); };
    s.openHub = [] { AppBasics::openHub(); };
    return s;
}

AppBasics::HubOpening AppBasics::HubOpening::live(const std::string& hub) {
    HubOpening o;
    o.find = [hub] { return InstalledApps::bundle(hub); };
    o.isSuites = [hub](const std::string& bundle) { return SuiteSignature::isSuites(bundle, hub); };
    o.running = [hub] { return HubPresence::isRunning(hub); };
    o.launch = [hub](const std::string& bundle) -> std::optional<std::string> {
        Activation::handOver(hub);
        auto started = SuiteLaunch::start(bundle, hub);
        if (auto* problem = std::get_if<std::string>(&started)) return *problem;
        return std::nullopt;
    };
    o.onceStarted = [hub](const std::string& bundle) {
        OnceStarted::Seams seams;
        // A hub has finished starting once it holds its name on the bus.
        seams.whenStarted = [hub](std::function<void()> action) {
            auto watcher = std::make_shared<BusName::Watcher>(hub, [action](bool owned) {
                if (owned) action();
            });
            if (BusName::isClaimed(hub)) MainQueue::post(action);
            // The wait may end from within the watcher's own handler: the watcher goes afterwards.
            return Subscription([watcher]() mutable {
                watcher->stop();
                MainQueue::post([held = std::move(watcher)] {});
            });
        };
        seams.after = [](double seconds, std::function<void()> action) {
            // Kept by its own firing, which it outlives by a turn of the loop.
            auto pending = std::make_shared<Subscription>();
            *pending = Timer::after(seconds, [pending, action] {
                action();
                MainQueue::post([pending] { pending->cancel(); });
            });
        };
        seams.open = [hub, bundle] {
            Activation::handOver(hub);
            SuiteLaunch::start(bundle, hub);
        };
        return std::make_shared<OnceStarted>(std::move(seams));
    };
    return o;
}

std::string AppBasics::hubButtonTitle(bool running) {
    return running ? "Open " + std::string(MenuBar::hubSettingsTitle()) : "Launch " + std::string(Suite::hubName);
}

QLabel* AppBasics::aboutLine() {
    QLabel* label = SettingsParts::note(std::string(Suite::copyright));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

bool AppBasics::hubRunning() { return HubPresence::isRunning(); }

void AppBasics::openHub() { openHub(HubOpening::live(Suite::hub())); }

void AppBasics::openHub(const HubOpening& opening) {
    MainThread::assertOn();
    const auto bundle = opening.find ? opening.find() : std::nullopt;
    if (!bundle) return;
    if (!opening.isSuites || !opening.isSuites(*bundle)) {
        log(LogMessage(std::string(Suite::hubName), " not opened: what has its identifier is not signed as this suite is (",
                       privately(*bundle), ")"));
        return;
    }
    const bool wasRunning = opening.running && opening.running();
    if (auto problem = opening.launch ? opening.launch(*bundle) : std::optional<std::string>("nothing to start it with")) {
        log(LogMessage("could not open ", std::string(Suite::hubName), ": ", privately(*problem)));
        return;
    }
    if (wasRunning || !opening.onceStarted) return;
    auto makeOnce = opening.onceStarted;
    const std::string path = *bundle;
    MainQueue::post([makeOnce, path] {
        if (auto once = makeOnce(path)) once->start();
    });
}

AppBasics::AppBasics(Seams seams) : seams_(std::move(seams)) {
    MainThread::assertOn();
    loginBox_ = new QCheckBox(q("Start " + AppInfo::name() + " at login"));
    connect(loginBox_, &QCheckBox::clicked, this, [this] { toggleLogin(); });
    loginNote_ = SettingsParts::note("");
    // The note stands under the checkbox's title, not under its box.
    noteRow_ = new QWidget;
    auto* row = new QHBoxLayout(noteRow_);
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(loginNote_);
    hubDivider_ = separator();
    aboutDivider_ = separator();
    aboutLabel_ = aboutLine();
    hubButton_ = new QPushButton;
    connect(hubButton_, &QPushButton::clicked, this, [this] { openHubPressed(); });
    accessNote_ = SettingsParts::note("");
    accessButton_ = new QPushButton("Give Permission\u2026");
    connect(accessButton_, &QPushButton::clicked, this, [this] { openAccessibility(); });

    hubWasRunning_ = seams_.hubRunning && seams_.hubRunning();
    hubButton_->setText(q(hubButtonTitle(hubWasRunning_)));
    if (seams_.watchHub)
        hubWatch_ = seams_.watchHub([this] {
            const bool now = seams_.hubRunning && seams_.hubRunning();
            if (now == hubWasRunning_) return;
            refresh();
            if (onResized) onResized();
        });
}

AppBasics::~AppBasics() {
    hubWatch_.cancel();
    // The parts no page took are this object's to delete; a page deletes the others with itself.
    for (QWidget* part : std::initializer_list<QWidget*>{loginBox_, noteRow_, hubDivider_, aboutDivider_, aboutLabel_,
                                                         hubButton_, accessView_})
        if (part && !part->parent()) delete part;
    if (!accessView_) {
        delete accessNote_;
        delete accessButton_;
    }
}

QWidget* AppBasics::switches(const std::vector<QWidget*>& after, bool hub, int pageWidth) {
    MainThread::assertOn();
    isHubPage_ = hub;
    const int dividerWidth = pageWidth - 2 * SettingsParts::margin;
    hubDivider_->setFixedWidth(dividerWidth);
    std::vector<QWidget*> views;
    if (hub) {
        views = {loginBox_, loginNote_};
        views.insert(views.end(), after.begin(), after.end());
    } else {
        views = after;
        for (QWidget* part : {static_cast<QWidget*>(loginBox_), static_cast<QWidget*>(loginNote_),
                              static_cast<QWidget*>(hubDivider_), static_cast<QWidget*>(hubButton_),
                              static_cast<QWidget*>(aboutDivider_), static_cast<QWidget*>(aboutLabel_)})
            views.push_back(part);
        aboutDivider_->setFixedWidth(dividerWidth);
        aboutLabel_->setFixedWidth(dividerWidth);
    }
    section_ = new QWidget;
    auto* layout = new QVBoxLayout(section_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* view : views) layout->addWidget(view == loginNote_.data() ? noteRow_.data() : view, 0, Qt::AlignLeft);
    refresh();
    return section_;
}

QWidget* AppBasics::accessView() {
    MainThread::assertOn();
    if (accessView_) return accessView_;
    SettingsParts::style(accessNote_, Look::orange(), SettingsParts::textWidth);
    accessButton_->setFont(Look::small());
    accessView_ = new QWidget;
    auto* layout = new QVBoxLayout(accessView_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(accessNote_, 0, Qt::AlignLeft);
    layout->addWidget(accessButton_, 0, Qt::AlignLeft);
    refresh();
    return accessView_;
}

void AppBasics::refresh() {
    MainThread::assertOn();
    hubWasRunning_ = seams_.hubRunning && seams_.hubRunning();
    const bool on = seams_.loginIsOn && seams_.loginIsOn();
    loginBox_->setChecked(on);

    std::string note = loginProblem_ ? "Couldn't change the login setting: " + *loginProblem_
                                     : (seams_.loginNote ? seams_.loginNote().value_or("") : "");
    loginNote_->setText(q(note));
    SettingsParts::style(loginNote_, Look::secondaryLabel(), SettingsParts::textWidth - 20);

    bool boxHidden = false;
    bool noteHidden = false;
    if (hubWasRunning_) {
        if (on) loginKept_ = true;
        boxHidden = !loginKept_;
        noteHidden = !loginKept_;
    }
    if (!noteHidden) noteHidden = note.empty();
    loginBox_->setHidden(boxHidden);
    loginNote_->setHidden(noteHidden);
    noteRow_->setHidden(noteHidden);

    const bool hubPartsHidden = isHubPage_ || !(seams_.hubInstalled && seams_.hubInstalled());
    hubButton_->setText(q(hubButtonTitle(hubWasRunning_)));
    hubButton_->setHidden(hubPartsHidden);
    hubDivider_->setHidden(hubPartsHidden);

    const bool trusted = !seams_.trusted || seams_.trusted();
    const std::string name = AppInfo::name();
    accessNote_->setText(trusted ? QString()
                                 : q(PlaceNames::onThisDesktop(
                                       name + " needs permission to control windows. Click Give Permission\u2026 If "
                                              "nothing appears, click again. In System Settings \u203a Privacy & "
                                              "Security \u203a " +
                                       PrivacyPane::name() + ", turn on " + name + ".")));
    if (accessView_) {
        SettingsParts::style(accessNote_, Look::orange(), SettingsParts::textWidth);
        accessView_->setHidden(trusted);
    }
}

void AppBasics::toggleLogin() {
    MainThread::assertOn();
    loginProblem_ = seams_.setLogin ? seams_.setLogin(loginBox_->isChecked()) : std::nullopt;
    if (loginProblem_) log(LogMessage("start at login could not be changed: ", *loginProblem_));
    refresh();
    if (onResized) onResized();
}

void AppBasics::openAccessibility() {
    if (seams_.requestAccess) seams_.requestAccess();
}

void AppBasics::openHubPressed() {
    if (seams_.openHub) seams_.openHub();
}

}  // namespace ulv
