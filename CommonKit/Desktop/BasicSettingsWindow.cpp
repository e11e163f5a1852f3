// A window with the app's name in it, carrying the role by which the suite finds settings windows.
#include "CommonKit/Desktop/BasicSettingsWindow.h"

#include "CommonCore/Suite/Suite.h"
#include "Platform/MainLoop/MainThread.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace ulv {

BasicSettingsWindow::BasicSettingsWindow(std::string appName) : appName_(std::move(appName)) {}

BasicSettingsWindow::~BasicSettingsWindow() = default;

void BasicSettingsWindow::show() {
    MainThread::assertOn();
    if (!window_) {
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QString::fromStdString(Suite::settingsTitle(appName_)));
        window_->setWindowRole(QString::fromUtf8(Suite::settingsWindowIdentifier.data(),
                                                 static_cast<qsizetype>(Suite::settingsWindowIdentifier.size())));
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(new QLabel(QString::fromStdString(appName_)));
        window_->resize(420, 160);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool BasicSettingsWindow::isVisible() const { return window_ && window_->isVisible(); }

}  // namespace ulv
