// Pellinor's settings window: the header, what the coming feature will do, the note that none of it
// works yet, and the section every suite app ends its page with.
#pragma once

#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <QObject>

#include <memory>
#include <string_view>

namespace ulv {

// Main thread only. The window is made on the first show and kept; closing it only hides it.
class SettingsWindowController : public QObject {
public:
    // The symbol for the status item and the window's icon when the bundle has no "MenuBarIcon".
    static constexpr std::string_view fallbackSymbol = "antenna.radiowaves.left.and.right";

    SettingsWindowController() = default;
    ~SettingsWindowController() override;

    void show();

    SettingsParts::SettingsWindow* window() const { return window_.get(); }
    AppBasics* basics() const { return basics_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make();
    AppBasics& basics();

    std::unique_ptr<SettingsParts::SettingsWindow> window_;
    std::unique_ptr<AppBasics> basics_;
};

}  // namespace ulv
