// Moving the window in front into the box, when the launcher's field is empty: one move, one answer,
// on one queue shared by every such move.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "ZentrelCore/Notice/BoxFailure.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ulv::zentrel {

class FrontWindowMover {
public:
    struct Failure {
        BoxFailure failure;
        std::string appName;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // `done` gets nothing when the window was moved, else why not with the app's name; on the main
    // thread. `front` is the window that was active when the box was drawn, taken in place of the
    // active one: our launcher held the focus since, and the window manager may have given it to
    // none when it closed. Main thread.
    void move(const Rect& box, const Rect& bounds, std::function<void(std::optional<Failure>)> done,
              std::optional<std::uint32_t> front = std::nullopt);
    // The active window now, when there is one.
    static std::optional<std::uint32_t> activeWindow();
};

}  // namespace ulv::zentrel
