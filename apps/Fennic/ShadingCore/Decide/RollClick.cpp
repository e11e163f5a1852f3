// Finding the holder of a self-rolling window's roll button from the clicked element and a few parents.
#include "ShadingCore/Decide/RollClick.h"

namespace ulv::RollClick {

std::optional<Holder> holder(const std::optional<std::string>& under, const Parents& parents,
                             const Suite::RollingWindow& of, bool anywhere) {
    if (under == of.strip) return Holder::under();
    if (under == of.tab) {
        for (int position = 0; position < reach; ++position) {
            const auto parent = parents();
            if (!parent) break;
            if (parent->identifier == of.strip) return Holder::parent(position);
        }
        return std::nullopt;
    }
    if (!anywhere) return std::nullopt;
    if (under == of.window) return Holder::under();
    for (int position = 0; position < reach; ++position) {
        const auto parent = parents();
        if (!parent) break;
        if (!parent->identifier) continue;
        if (*parent->identifier == of.window) return Holder::parent(position);
        // The element lies within a strip, not within a board window.
        if (*parent->identifier == of.strip) return std::nullopt;
    }
    return Holder::stripOfItsWindow();
}

}  // namespace ulv::RollClick
