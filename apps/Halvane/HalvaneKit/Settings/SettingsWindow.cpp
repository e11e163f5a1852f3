// Building Pellinor's page once and keeping its common section current each time it comes up.
#include "HalvaneKit/Settings/SettingsWindow.h"

#include "HalvaneCore/Plans/Plans.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "Platform/MainLoop/MainThread.h"

#include <QEvent>
#include <QLabel>

#include <vector>

namespace ulv {

namespace {

constexpr int iconSide = 44;
constexpr int plansSpacing = 8;
constexpr int pageSpacing = 16;

}  // namespace

SettingsWindowController::~SettingsWindowController() {
    if (window_) window_->removeEventFilter(this);
}

AppBasics& SettingsWindowController::basics() { return SettingsParts::basics(basics_, this, window_); }

void SettingsWindowController::make() {
    QWidget* header = SettingsParts::header(MenuBar::icon("MenuBarIcon", iconSide, fallbackSymbol), AppInfo::name(),
                                            Plans::about());
    std::vector<QWidget*> plans{SettingsParts::heading(Plans::heading())};
    for (const std::string& line : Plans::lines()) plans.push_back(SettingsParts::text(line));
    QWidget* page = SettingsParts::page({header, SettingsParts::group(plans, plansSpacing), SettingsParts::note(Plans::note()),
                                         basics().switches({}, false, SettingsParts::pageWidth)},
                                        pageSpacing, nullptr, SettingsParts::pageWidth);
    window_ = SettingsParts::window(page);
    window_->installEventFilter(this);
}

void SettingsWindowController::show() {
    MainThread::assertOn();
    if (!window_) make();
    basics().refresh();
    SettingsParts::show(window_.get());
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::WindowActivate) basics().refresh();
    return false;
}

}  // namespace ulv
