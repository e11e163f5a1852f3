// Reading window-list records: the listed window's own fields as the window list reads them
// everywhere, and the names the wheel shows.
#include "OrrelanKit/Desk/DeskWindow.h"

#include "CommonCore/Geometry/ListedWindow.h"

namespace ulv::orrelan {

namespace {

std::string textOf(const Plist& description, const char* key) {
    const Plist* value = description.find(key);
    const std::string* text = value ? value->asText() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

std::optional<DeskWindow> DeskWindow::fromDescription(const Plist& description) {
    if (!description.isDictionary()) return std::nullopt;
    auto listed = ListedWindow::windows(Plist::Array{description});
    if (listed.empty()) return std::nullopt;
    const ListedWindow& l = listed.front();
    DeskWindow w;
    w.number = l.number;
    w.pid = l.pid;
    w.app = textOf(description, "kCGWindowOwnerName");
    w.title = textOf(description, "kCGWindowName");
    w.layer = l.layer;
    w.alpha = l.alpha;
    w.bounds = l.bounds;
    w.onScreen = l.isOnScreen;
    return w;
}

std::vector<DeskWindow> DeskWindow::list(const std::optional<Plist::Array>& from) {
    std::vector<DeskWindow> out;
    if (!from) return out;
    out.reserve(from->size());
    for (const Plist& description : *from)
        if (auto w = fromDescription(description)) out.push_back(std::move(*w));
    return out;
}

}  // namespace ulv::orrelan
