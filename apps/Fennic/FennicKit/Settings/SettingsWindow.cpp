// Building the settings window around the first feature's page, and the rule for a rolled-up one.
#include "FennicKit/Settings/SettingsWindow.h"

#include "FennicKit/App/Features.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/Look.h"
#include "FeaturesSharedKit/Feature/FeaturePage.h"
#include "Platform/MainLoop/MainThread.h"

#include <QEvent>

namespace ulv {

namespace {

constexpr int offNoteWidth = 360;

}  // namespace

SettingsWindow::SettingsWindow() = default;

SettingsWindow::~SettingsWindow() {
    if (window_) window_->removeEventFilter(this);
}

QLabel* SettingsWindow::offNote() {
    if (!offNote_) {
        offNote_ = new QLabel(QString::fromStdString("Turn on " + std::string(Suite::name(Suite::App::fennic)) + " in " +
                                                     std::string(Suite::hubName) + " to use its key combinations."));
        offNote_->setWordWrap(true);
        SettingsParts::style(offNote_, Look::orange(), offNoteWidth);
    }
    return offNote_;
}

void SettingsWindow::show() {
    MainThread::assertOn();
    if (!window_) {
        if (!features || features->all().empty()) return;
        page_ = &features->all().front()->page();
        basics_ = std::make_unique<AppBasics>();
        page_->appsPartsAbove = {basics_->accessView(), offNote()};
        page_->appsPartsBelow = {basics_->switches({}, false, static_cast<int>(page_->pageWidth()))};
        const auto fit = [this] {
            if (window_) SettingsParts::fit(window_.get());
        };
        basics_->onResized = fit;
        page_->onResized = fit;
        window_ = SettingsParts::window(page_->content());
        window_->installEventFilter(this);
    } else if (features && features->shading().bringBack(window_.get())) {
        return;
    }
    refresh();
    SettingsParts::show(window_.get());
}

void SettingsWindow::refresh() {
    MainThread::assertOn();
    if (!window_ || !features) return;
    basics_->refresh();
    offNote()->setVisible(!features->enabled());
    page_->willShow();
    SettingsParts::fit(window_.get());
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get()) {
        if (event->type() == QEvent::WindowActivate) refresh();
        if (event->type() == QEvent::WindowDeactivate && page_) page_->resignedKey();
    }
    return false;
}

}  // namespace ulv
