// The frame of each hub window: a settings-style window (fits its content, closing only hides it)
// that carries its own identifier, tells its controller when it closes, and knows whether it can be
// seen, which is what keeping it current asks.
#pragma once

#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <functional>
#include <memory>
#include <string>

namespace ulv {
class WindowSight;
}

namespace ulv::marrowick {

class HubFrame : public SettingsParts::SettingsWindow {
public:
    HubFrame(const std::string& identifier, const std::string& title);
    ~HubFrame() override;

    // Shown, not minimized and not wholly covered by other windows.
    bool isSeen() const;
    // Runs when the window closes (not when it is merely hidden by the program).
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<WindowSight> sight_;
};

}  // namespace ulv::marrowick
