// An either recorder shows a held set as the held-keys recorder does and a shortcut by its keys.
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"

namespace ulv {

HeldOrShortcutRecorder::HeldOrShortcutRecorder(std::string id, std::string what, std::string app, int width,
                                               bool click, std::function<SuiteKeys::Keys()> current, Check check,
                                               Commit commit)
    : KeysRecorder(std::move(id), std::move(what), click ? SuiteKeys::Kind::click : SuiteKeys::Kind::held,
                   std::move(app), width, std::move(current), std::move(check), std::move(commit)),
      suffix_(click ? " + click" : "") {
    showTitles(false);
}

std::string HeldOrShortcutRecorder::titleFor(const SuiteKeys::Keys& keys) const {
    return RecorderTexts::eitherTitle(keys, showsNames(), suffix_);
}

RecorderTexts::Titles HeldOrShortcutRecorder::prompt() const { return RecorderTexts::eitherPrompt(modifiersDown()); }

std::string HeldOrShortcutRecorder::spokenDescription(const SuiteKeys::Keys& keys) const {
    return RecorderTexts::spokenEither(kind() == SuiteKeys::Kind::click, keys);
}

}  // namespace ulv
