// One filter of native events for the whole program turns other programs' presses into clicks of
// the named buttons, only of windows that published them.
#include "CommonKit/Ui/PressableParts.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Parts.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace ulv::PressableParts {

namespace {

struct Published {
    QPointer<QWidget> window;
    std::vector<std::string> parts;
};

class Filter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto press = Parts::pressIn(message);
        if (!press) return false;
        auto it = published.find(press->window);
        if (it == published.end() || !it->second.window) return false;
        const auto& parts = it->second.parts;
        if (std::find(parts.begin(), parts.end(), press->part) == parts.end()) return true;
        if (auto* button = it->second.window->findChild<QAbstractButton*>(QString::fromStdString(press->part))) button->click();
        return true;
    }
    std::map<std::uint32_t, Published> published;
};

Filter& filter() {
    static Filter* f = [] {
        auto* made = new Filter;
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return *f;
}

}  // namespace

void publish(QWidget* window, const std::vector<std::string>& identifiers) {
    MainThread::assertOn();
    const auto number = static_cast<std::uint32_t>(window->winId());
    auto& published = filter().published;
    std::erase_if(published, [](const auto& entry) { return !entry.second.window; });
    published[number] = Published{window, identifiers};
    Parts::publish(number, identifiers);
}

}  // namespace ulv::PressableParts
