// The recorder of a held-keys gesture: the set of modifier keys held together, then released; for the
// click kind, the set to hold while clicking.
#pragma once

#include "CommonKit/Ui/Recorders/KeysRecorder.h"

namespace ulv {

class HeldKeysRecorder : public KeysRecorder {
public:
    using HeldCheck = std::function<std::optional<std::string>(int modifiers)>;
    using HeldCommit = std::function<void(int modifiers, Reply)>;

    // Main thread only. `kind` is held or click (a shortcut kind stops the program); without a
    // suffix, the click kind's is " + click" and the held kind's empty. `current` gives the modifier
    // set now, `check` and `commit` receive a candidate's modifiers.
    HeldKeysRecorder(std::string id, std::string what, SuiteKeys::Kind kind, std::string app, int width,
                     std::optional<std::string> suffix, std::function<int()> current, HeldCheck check,
                     HeldCommit commit);

    const std::string& suffix() const { return suffix_; }

protected:
    std::string titleFor(const SuiteKeys::Keys& keys) const override;
    RecorderTexts::Titles prompt() const override;

private:
    std::string suffix_;
};

}  // namespace ulv
