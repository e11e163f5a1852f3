// Fuzzes the reading of Quistel's settings from its user defaults: any property-list value under
// any key (a dictionary is the defaults themselves; any other value stands under every key).
// A shortcut read is always one the shortcut rule allows, with modifiers of the four bits, and
// every value read, stored again, is what the next start reads.
#include "OrrelanKit/Settings/Settings.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/State/MemoryStore.h"
#include "SettingsDefaults.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

using namespace ulv;
using namespace ulv::orrelan;

namespace {

constexpr std::string_view keys[] = {
    Settings::Key::enabled,        Settings::Key::shortcutKeyCode, Settings::Key::shortcutModifiers,
    Settings::Key::shortcutLabel,  Settings::Key::bringToScreen,   Settings::Key::focusOnRelease,
    Settings::Key::mode,           Settings::Key::windowsMode,     Settings::Key::iconsOnly,
};

bool same(const Settings& a, const Settings& b) {
    return a.enabled() == b.enabled() && a.shortcut() == b.shortcut() && a.bringToScreen() == b.bringToScreen() &&
           a.focusOnRelease() == b.focusOnRelease() && a.rememberedMode() == b.rememberedMode() &&
           a.rememberedWindowsMode() == b.rememberedWindowsMode() && a.iconsOnly() == b.iconsOnly();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value) return 0;
    MemoryStore defaults(fuzz::defaultsFrom(*value, keys));
    const Settings read(defaults);
    const Shortcut& shortcut = read.shortcut();
    if ((shortcut.modifiers & ~SuiteKeys::modifiers) != 0) std::abort();
    if (ShortcutRule::refusal(shortcut.keys())) std::abort();

    MemoryStore fresh;
    Settings written(fresh);
    written.setEnabled(read.enabled());
    if (written.setShortcut(shortcut.keys())) std::abort();
    written.setBringToScreen(read.bringToScreen());
    written.setFocusOnRelease(read.focusOnRelease());
    written.setRememberedModes(read.rememberedMode(), read.rememberedWindowsMode());
    for (const std::string& id : read.iconsOnly()) written.addToIconsOnly(id);
    const Settings again(fresh);
    // The list read keeps copies and empty identifiers as stored; adding takes each once.
    if (again.enabled() != read.enabled() || !(again.shortcut() == read.shortcut()) ||
        again.bringToScreen() != read.bringToScreen() || again.focusOnRelease() != read.focusOnRelease() ||
        again.rememberedMode() != read.rememberedMode() || again.rememberedWindowsMode() != read.rememberedWindowsMode())
        std::abort();
    if (!same(again, written)) std::abort();
    return 0;
}
