// Notifications about an application's windows, as X11 tells them: a window destroyed, retitled,
// minimized or brought back, or moved. The X server sends them for windows a client selects on;
// an observer is that client, with a connection of its own read on the main loop.
#pragma once

#include "Platform/Desktop/AXTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ulv {

namespace AXNotification {
inline constexpr std::string_view destroyed = "AXUIElementDestroyed";
inline constexpr std::string_view titleChanged = "AXTitleChanged";
inline constexpr std::string_view miniaturized = "AXWindowMiniaturized";
inline constexpr std::string_view deminiaturized = "AXWindowDeminiaturized";
inline constexpr std::string_view moved = "AXMoved";
}  // namespace AXNotification

class AXObserver {
public:
    // On the main thread, with the window's element and the notification's name.
    using Callback = std::function<void(const AXUIElement& element, std::string_view notification)>;

    // Main thread only. None without a display.
    static std::unique_ptr<AXObserver> create(std::int32_t pid, Callback callback);
    ~AXObserver();
    AXObserver(const AXObserver&) = delete;
    AXObserver& operator=(const AXObserver&) = delete;

    std::int32_t pid() const { return pid_; }

    // Any thread. Only the windows' notifications above, on the application's window elements:
    // illegalArgument for another element or name, invalidUIElement when the window is gone.
    AXError addNotification(const AXUIElement& element, std::string_view notification);
    AXError removeNotification(const AXUIElement& element, std::string_view notification);

    struct Reader;

private:
    AXObserver(std::int32_t pid, std::shared_ptr<Reader> reader);
    bool accepts(const AXUIElement& element, std::string_view notification) const;

    std::int32_t pid_;
    std::shared_ptr<Reader> reader_;
};

}  // namespace ulv
