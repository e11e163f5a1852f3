// The recorder that takes either a held-keys gesture or a shortcut that begins the gesture.
#pragma once

#include "CommonKit/Ui/Recorders/KeysRecorder.h"

namespace ulv {

class HeldOrShortcutRecorder : public KeysRecorder {
public:
    // Main thread only. `click` makes it the recorder of a click gesture.
    HeldOrShortcutRecorder(std::string id, std::string what, std::string app, int width, bool click,
                           std::function<SuiteKeys::Keys()> current, Check check, Commit commit);

    bool acceptsShortcut() const override { return true; }
    const std::string& suffix() const { return suffix_; }

protected:
    std::string titleFor(const SuiteKeys::Keys& keys) const override;
    RecorderTexts::Titles prompt() const override;
    std::string spokenDescription(const SuiteKeys::Keys& keys) const override;

private:
    std::string suffix_;
};

}  // namespace ulv
