// A shortcut recorder is the base recorder of the shortcut kind, titles and all.
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"

namespace ulv {

ShortcutRecorder::ShortcutRecorder(std::string id, std::string what, std::string app, int width,
                                   std::function<SuiteKeys::Keys()> current, Check check, Commit commit)
    : KeysRecorder(std::move(id), std::move(what), SuiteKeys::Kind::shortcut, std::move(app), width,
                   std::move(current), std::move(check), std::move(commit)) {
    showTitles(false);
}

}  // namespace ulv
