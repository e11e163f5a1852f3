// The live registration of a show hot key.
#include "OrrelanKit/Controller/ShortcutKey.h"

#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv::orrelan {

ShortcutKey::Register ShortcutKey::live() {
    return [](std::int64_t keyCode, int modifiers, std::function<void()> action) -> std::optional<Registered> {
        auto key = std::make_shared<HotKey>(keyCode, ModifierFlags::fromSuiteKeys(modifiers), [action = std::move(action)] {
            MainThread::assertOn();
            action();
        });
        const bool registered = key->isRegistered();
        return Registered{std::move(key), registered};
    };
}

}  // namespace ulv::orrelan
