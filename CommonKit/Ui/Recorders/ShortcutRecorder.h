// The recorder of a keyboard shortcut: modifier keys and one key.
#pragma once

#include "CommonKit/Ui/Recorders/KeysRecorder.h"

namespace ulv {

class ShortcutRecorder : public KeysRecorder {
public:
    // Main thread only. `width` in points; `current` gives the keys set now, `check` refuses a
    // candidate with a reason, `commit` takes it and answers through the reply.
    ShortcutRecorder(std::string id, std::string what, std::string app, int width,
                     std::function<SuiteKeys::Keys()> current, Check check, Commit commit);
};

}  // namespace ulv
