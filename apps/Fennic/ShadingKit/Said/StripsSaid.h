// What the shader says of its strips: to the other suite apps, which windows are rolled up and which
// strip stands for each, as a notice posted whenever that changes and whenever an app asks; and,
// under a lock of its own, the strips' frames and buttons for the click watcher's thread.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Log/LogMessage.h"
#include "ShadingCore/Click/ClickPlace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class StripsSaid {
public:
    struct Strip {
        std::int64_t number = 0;       // the strip's window number
        std::vector<Rect> controls;    // its visible buttons, in the strip's own coordinates
        Rect frame;                    // screen coordinates
        std::optional<std::uint32_t> window;  // the rolled-up window's number, when it could be read
        std::string appName;           // for the log

        friend bool operator==(const Strip&, const Strip&) = default;
    };

    using Announce = std::function<void(const std::string& name, const std::string& text)>;
    using Say = std::function<void(const LogMessage&)>;

    // The name the strips are posted under: the test name in a test build. Chosen once.
    static const std::string& noticeName();
    // The log under the part "Shading".
    static void logUnderShading(const LogMessage& message);

    explicit StripsSaid(Announce announce, Say say = logUnderShading);

    // Main thread: the strips' geometry is taken for the click watcher, then they are said when
    // what would be posted changed.
    void update(const std::vector<Strip>& strips);
    // Main thread: posts when the text changed since the last post, or always with `again`.
    void say(const std::vector<Strip>& strips, bool again);

    // Any thread. The button frames of that strip; none when the number is no strip's.
    std::optional<std::vector<Rect>> controls(std::int64_t strip) const;
    // Any thread. The strips' frames, in the order of the shaded windows.
    std::vector<Rect> frames() const;
    ClickPlace place() const;
    void setPlace(ClickPlace place);

    // Main thread: whether shade requests are taken; the feature sets it.
    std::function<bool()> takesRequests = [] { return false; };
    // The text posted last; none before the first post.
    const std::optional<std::string>& announced() const { return announced_; }

private:
    mutable std::mutex lock_;
    std::map<std::int64_t, std::vector<Rect>> controls_;  // guarded by lock_
    std::vector<Rect> frames_;                            // guarded by lock_
    ClickPlace place_ = ClickPlace::titleBar;             // guarded by lock_
    std::optional<std::string> announced_;
    Announce announce_;
    Say say_;
};

}  // namespace ulv
