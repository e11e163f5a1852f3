// The setup window's permissions page: a row per permission a running app lacks or offers, each with
// its Allow… button; while the page is seen, the listed apps are started again when they do not run
// and the rows follow the apps' reports. A grant seen after the first filling is announced.
#include "MarrowickKit/Setup/SetupWindow.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "MarrowickKit/Setup/SetupLabels.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "Platform/MainLoop/MainThread.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace ulv::marrowick {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

using SetupLabels::body;
using SetupLabels::pageTitle;

}  // namespace

void SetupWindowController::showPermissions() {
    MainThread::assertOn();
    auto needs = apps_.lackingPermissions();
    const auto offered = apps_.offeredPermissions();
    needs.insert(needs.end(), offered.begin(), offered.end());
    if (needs.empty())
        return;
    if (!window_)
        makeWindow();
    // A full setup under way keeps its walk apart: its install's end still reaches it, and it is taken
    // up again when the permissions page closes.
    if (!flow_.permissionsOnly && (flow_.installing || window_->isVisible()))
        setAside_ = flow_;
    flow_ = SetupFlow::permissions();
    window_->setWindowTitle("Set Up Permissions");
    permissions_ = PermissionsPage(needs);
    permissionRowsDrawn_ = false;
    std::string names;
    for (const auto& need : needs)
        names += (names.empty() ? "" : ", ") + std::string(Suite::name(need.app));
    seams_.say(LogMessage("set up permissions: ", names));
    redraw();
    SettingsParts::show(window_.get());
}

std::vector<QWidget*> SetupWindowController::permissionsPage() {
    permissionRows_.clear();
    std::vector<QWidget*> views;
    const auto needed = permissions_.needed();
    const auto offered = permissions_.offered();
    const auto rowsOf = [this](const std::vector<SuiteSetup::Need>& needs) {
        std::vector<QWidget*> rows;
        for (const auto& need : needs)
            rows.push_back(permissionRow(need));
        return panel(rows);
    };
    if (!needed.empty()) {
        views.push_back(pageTitle("Allow Window Control"));
        views.push_back(body(PlaceNames::onThisDesktop("Each app below needs permission to control your windows. Click Allow… and turn on the app "
                             "in System Settings, then return here.")));
        views.push_back(rowsOf(needed));
    }
    if (!offered.empty()) {
        views.push_back(pageTitle(needed.empty() ? "Optional Screen Recording" : "Optional"));
        views.push_back(body(PlaceNames::onThisDesktop("Screen Recording is optional. To use the features below, click Allow… and turn on the "
                             "app in System Settings. Return here and restart the app to apply the change.")));
        views.push_back(rowsOf(offered));
    }
    return views;
}

QWidget* SetupWindowController::permissionRow(const SuiteSetup::Need& need) {
    auto* allow = new QPushButton("Allow…");
    const auto& needs = permissions_.needs();
    const auto at = std::find(needs.begin(), needs.end(), need);
    allow->setProperty("need", at == needs.end() ? -1 : static_cast<int>(at - needs.begin()));
    QObject::connect(allow, &QPushButton::clicked, this, [this, allow] { allowPressed(allow); });
    auto* state = new QLabel;
    state->setFont(Look::small());
    Look::colour(state, Look::secondaryLabel());
    permissionRows_[need] = {allow, state};
    return row(iconOf(need.app), need.line(), "", state, allow);
}

std::optional<SuiteSetup::Tick> SetupWindowController::tick(const SuiteSetup::Need& need) {
    const auto app = managedApp(need.app);
    if (!app)
        return std::nullopt;
    const auto status = apps_.status(*app);
    if (need.kind == SuiteSetup::Need::Kind::pictures && PermissionsPage::restartOffered(need.app, status.screenRecording))
        permissions_.saidItAsked(need.app);
    return SuiteSetup::tick(need, status.isRunning, status.permissions, status.screenRecording);
}

void SetupWindowController::tickPermissionRows() {
    const bool firstDrawing = !permissionRowsDrawn_;
    permissionRowsDrawn_ = true;
    if (permissions_.needs().empty())
        return;
    apps_.readingOnce([&] {
        for (const auto& need : permissions_.needs()) {
            const auto ticked = tick(need);
            if (!ticked)
                continue;
            const auto found = permissionRows_.find(need);
            if (found == permissionRows_.end())
                continue;
            const auto texts = permissions_.row(need, *ticked);
            const auto announcement = permissions_.announcement(need, *ticked, firstDrawing);
            auto [allow, state] = found->second;
            if (announcement) {
                if (window_->focusWidget() == allow)
                    allow->clearFocus();
                seams_.announce(*announcement, state);
            }
            allow->setVisible(texts.button.has_value());
            if (texts.button)
                allow->setText(q(*texts.button));
            allow->setAccessibleName(q(texts.spoken));
            state->setText(q(texts.state));
        }
        return 0;
    });
}

void SetupWindowController::startPermissionsWatch() {
    std::vector<ManagedApp> listed;
    for (const auto& need : permissions_.needs())
        if (const auto app = managedApp(need.app))
            listed.push_back(*app);
    QPointer<SetupWindowController> weak(this);
    // Fills the rows once now, and again at each look while the window is seen.
    apps_.watchForSetup(
        listed, [weak] { return weak && weak->window_ && weak->window_->isSeen(); },
        [weak] {
            if (weak)
                weak->tickPermissionRows();
        });
}

void SetupWindowController::allowPressed(QWidget* button) {
    MainThread::assertOn();
    const int index = button ? button->property("need").toInt() : -1;
    const auto& needs = permissions_.needs();
    if (index < 0 || index >= static_cast<int>(needs.size()))
        return;
    const auto need = needs[static_cast<std::size_t>(index)];
    const auto app = managedApp(need.app);
    const auto ticked = app ? tick(need) : std::nullopt;
    if (!ticked)
        return;
    const auto action = permissions_.press(need, *ticked);
    if (action.kind == PermissionsPage::Action::Kind::restart) {
        restartFromPage(*app, need.app);
    } else {
        seams_.say(LogMessage("setup: ", std::string(Suite::name(need.app)), "'s Allow… clicked; it is asked to show Linux's prompt for ",
                              need.permission()));
        apps_.askForAccess(*app, action.command.value_or(ControlProtocol::Command::askAccess));
    }
    tickPermissionRows();
}

void SetupWindowController::restartFromPage(const ManagedApp& app, Suite::App suiteApp) {
    QPointer<SetupWindowController> weak(this);
    seams_.restart(app, suiteApp, [weak, suiteApp](bool restarted) {
        if (!restarted || !weak)
            return;
        weak->permissions_.restarted(suiteApp);
        weak->tickPermissionRows();
    });
}

}  // namespace ulv::marrowick
