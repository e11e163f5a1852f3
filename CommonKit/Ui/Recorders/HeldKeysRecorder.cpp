// A held-keys recorder sees keys as their modifiers only, and shows them with their names.
#include "CommonKit/Ui/Recorders/HeldKeysRecorder.h"

#include <cstdio>
#include <cstdlib>

namespace ulv {

namespace {

SuiteKeys::Kind heldOrClick(SuiteKeys::Kind kind) {
    if (kind == SuiteKeys::Kind::shortcut) {
        std::fputs("a held-keys recorder cannot record a shortcut\n", stderr);
        std::abort();
    }
    return kind;
}

}  // namespace

HeldKeysRecorder::HeldKeysRecorder(std::string id, std::string what, SuiteKeys::Kind kind, std::string app,
                                   int width, std::optional<std::string> suffix, std::function<int()> current,
                                   HeldCheck check, HeldCommit commit)
    : KeysRecorder(
          std::move(id), std::move(what), heldOrClick(kind), std::move(app), width,
          [current = std::move(current)] { return SuiteKeys::Keys(current ? current() & SuiteKeys::modifiers : 0); },
          [check = std::move(check)](const SuiteKeys::Keys& keys) {
              return check ? check(keys.modifiers) : std::nullopt;
          },
          [commit = std::move(commit)](const SuiteKeys::Keys& keys, Reply reply) {
              if (commit) commit(keys.modifiers, std::move(reply));
          }),
      suffix_(suffix.value_or(kind == SuiteKeys::Kind::click ? " + click" : "")) {
    showTitles(false);
}

std::string HeldKeysRecorder::titleFor(const SuiteKeys::Keys& keys) const {
    return RecorderTexts::heldTitle(keys.modifiers, showsNames(), suffix_);
}

RecorderTexts::Titles HeldKeysRecorder::prompt() const {
    return RecorderTexts::heldPrompt(modifiersDown(), showsNames(), suffix_);
}

}  // namespace ulv
