// The recorders a settings page shows for a gesture or a plain shortcut, wired to the registry's
// checks and setters. They hold the registry weakly: once it is gone they read no keys and take none.
#include "FeaturesSharedKit/Keys/KeyGestures.h"

#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Recorders/HeldKeysRecorder.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"

namespace ulv {

namespace {

constexpr const char* gone = "Couldn't find that key combination.";

std::string ownApp() { return AppInfo::bundleID().value_or(""); }

}  // namespace

std::unique_ptr<HeldKeysRecorder> KeyGestures::recorder(const KeyGesture& forGesture, int width) {
    const Registered* r = firstRegistration(forGesture);
    const auto weak = self_.weak();
    const KeyGesture g = forGesture;
    const auto kind = g.how == KeyGesture::How::click ? SuiteKeys::Kind::click : SuiteKeys::Kind::held;
    return std::make_unique<HeldKeysRecorder>(
        name(g), r ? r->what : name(g), kind, ownApp(), width, std::nullopt,
        [weak, g] {
            KeyGestures* self = weak.lock();
            const Registered* r = self ? self->firstRegistration(g) : nullptr;
            return r && r->keys ? ModifierFlags::suiteKeys(r->keys()) : 0;
        },
        [weak, g](int modifiers) -> std::optional<std::string> {
            KeyGestures* self = weak.lock();
            if (!self) return gone;
            return self->check(ModifierFlags::fromSuiteKeys(modifiers), g);
        },
        [weak, g](int modifiers, KeysRecorder::Reply reply) {
            KeyGestures* self = weak.lock();
            reply(self ? self->set(ModifierFlags::fromSuiteKeys(modifiers), g) : std::optional<std::string>(gone));
        });
}

std::unique_ptr<HeldOrShortcutRecorder> KeyGestures::eitherRecorder(const KeyGesture& forGesture, int width) {
    const Registered* r = firstRegistration(forGesture);
    const auto weak = self_.weak();
    const KeyGesture g = forGesture;
    return std::make_unique<HeldOrShortcutRecorder>(
        name(g), r ? r->what : name(g), ownApp(), width, g.how == KeyGesture::How::click,
        [weak, g] {
            KeyGestures* self = weak.lock();
            const Registered* r = self ? self->firstRegistration(g) : nullptr;
            if (!r) return SuiteKeys::Keys();
            if (auto shortcut = r->shortcut ? r->shortcut() : std::nullopt) return *shortcut;
            return SuiteKeys::Keys(r->keys ? ModifierFlags::suiteKeys(r->keys()) : 0);
        },
        [weak, g](const SuiteKeys::Keys& keys) -> std::optional<std::string> {
            KeyGestures* self = weak.lock();
            if (!self) return gone;
            if (keys.keyCode) return self->checkShortcut(keys, g);
            return self->check(ModifierFlags::fromSuiteKeys(keys.modifiers), g);
        },
        [weak, g](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) {
            KeyGestures* self = weak.lock();
            if (!self) return reply(gone);
            if (keys.keyCode) return reply(self->setShortcut(keys, g));
            reply(self->set(ModifierFlags::fromSuiteKeys(keys.modifiers), g));
        });
}

std::unique_ptr<ShortcutRecorder> KeyGestures::shortcutRecorder(const std::string& id, int width) {
    const RegisteredShortcut* s = shortcutWithID(id);
    const auto weak = self_.weak();
    return std::make_unique<ShortcutRecorder>(
        id, s ? s->what : id, ownApp(), width,
        [weak, id] {
            KeyGestures* self = weak.lock();
            const RegisteredShortcut* s = self ? self->shortcutWithID(id) : nullptr;
            return s && s->keys ? s->keys() : SuiteKeys::Keys();
        },
        [weak, id](const SuiteKeys::Keys& keys) -> std::optional<std::string> {
            KeyGestures* self = weak.lock();
            if (!self) return gone;
            return self->checkShortcut(keys, id);
        },
        [weak, id](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) {
            KeyGestures* self = weak.lock();
            reply(self ? self->setShortcut(keys, id) : std::optional<std::string>(gone));
        });
}

}  // namespace ulv
