// The gestures' key names are the suite's own, in the suite's fixed order.
#include "FeaturesSharedKit/Keys/KeyNames.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonKit/Desktop/ModifierFlags.h"

namespace ulv::KeyNames {

std::string shown(Qt::KeyboardModifiers flags, std::optional<std::string_view> key) {
    return SuiteKeys::shown(ModifierFlags::suiteKeys(flags), key);
}

std::string names(Qt::KeyboardModifiers flags) { return SuiteKeys::names(ModifierFlags::suiteKeys(flags), " + "); }

std::uint16_t cgFlags(Qt::KeyboardModifiers flags) { return ModifierFlags::x11Flags(flags); }

Qt::KeyboardModifiers held(std::uint16_t state) { return ModifierFlags::fromX11Flags(state); }

}  // namespace ulv::KeyNames
