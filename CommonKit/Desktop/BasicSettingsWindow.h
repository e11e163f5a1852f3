// The plain settings window of an app whose settings pages are not built yet: its title and name.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace ulv {

class BasicSettingsWindow {
public:
    // Main thread. Made on first show; titled "<name> Settings", with the settings window's role.
    explicit BasicSettingsWindow(std::string appName);
    ~BasicSettingsWindow();
    BasicSettingsWindow(const BasicSettingsWindow&) = delete;
    BasicSettingsWindow& operator=(const BasicSettingsWindow&) = delete;

    // Shows the window and brings it forward.
    void show();
    bool isVisible() const;

private:
    std::string appName_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace ulv
