// Which windows one press of the all-windows shortcut rolls up.
#include "ShadingCore/Decide/ShadeAll.h"

namespace ulv::ShadeAll {

Press press(std::int64_t shaded, const std::vector<Listed>& onScreen, const std::set<std::uint32_t>& strips,
            std::optional<std::int32_t> boards, const std::set<std::uint32_t>& held,
            const std::function<bool(std::int32_t pid)>& inScope) {
    if (shaded != 0) return Press::unshadeAll();
    std::vector<std::uint32_t> windows;
    for (const Listed& window : onScreen) {
        if (window.layer != 0) continue;
        if (strips.contains(window.number)) continue;
        if (boards && window.pid == *boards) continue;
        if (held.contains(window.number)) continue;
        if (!inScope(window.pid)) continue;
        windows.push_back(window.number);
    }
    return Press::shade(std::move(windows));
}

}  // namespace ulv::ShadeAll
