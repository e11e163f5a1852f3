// Window lists read from the window server and turned into records.
#include "CommonKit/Desktop/WindowList.h"

#include "Platform/Desktop/WindowServer.h"

namespace ulv::WindowList {

std::vector<ListedWindow> onScreen(bool includingDesktop) {
    const std::uint32_t options = includingDesktop
                                      ? WindowServer::optionOnScreenOnly
                                      : WindowServer::optionOnScreenOnly | WindowServer::excludeDesktopElements;
    return ListedWindow::windows(WindowServer::copyWindowInfo(options));
}

std::vector<ListedWindow> all() {
    return ListedWindow::windows(WindowServer::copyWindowInfo(WindowServer::excludeDesktopElements));
}

std::optional<ListedWindow> window(std::uint32_t numbered) {
    for (const ListedWindow& w : ListedWindow::windows(WindowServer::descriptionsOf({numbered})))
        if (w.number == numbered) return w;
    return std::nullopt;
}

}  // namespace ulv::WindowList
