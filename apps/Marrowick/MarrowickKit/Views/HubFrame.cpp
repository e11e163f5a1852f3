// The sight is made with the native window, before the first showing, so that the first mapping and
// every later one is heard.
#include "MarrowickKit/Views/HubFrame.h"

#include "Platform/Desktop/WindowSight.h"

#include <QCloseEvent>

namespace ulv::marrowick {

HubFrame::HubFrame(const std::string& identifier, const std::string& title) {
    const QString id = QString::fromStdString(identifier);
    setWindowRole(id);
    setObjectName(id);
    setWindowTitle(QString::fromStdString(title));
    sight_ = std::make_unique<WindowSight>(static_cast<std::uint32_t>(winId()));
}

HubFrame::~HubFrame() = default;

bool HubFrame::isSeen() const {
    if (!isVisible() || isMinimized())
        return false;
    return sight_->isSeen().value_or(true);
}

void HubFrame::closeEvent(QCloseEvent* event) {
    SettingsParts::SettingsWindow::closeEvent(event);
    if (event->isAccepted() && onClose)
        onClose();
}

}  // namespace ulv::marrowick
