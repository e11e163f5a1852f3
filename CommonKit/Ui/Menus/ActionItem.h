// The menu item that runs a closure when it is chosen.
#pragma once

#include <QAction>

#include <functional>
#include <string>

namespace ulv {

class ActionItem : public QAction {
public:
    // `key` is the key equivalent, pressed with the menu shortcut modifier; empty for none.
    ActionItem(const std::string& title, const std::string& key, std::function<void()> perform,
               QObject* parent = nullptr);

    // What choosing the item runs; may be replaced.
    std::function<void()> perform;

    // Gives the item an image of its own, which then shows beside its title.
    void setImage(const QIcon& image);

private:
    void run();
};

}  // namespace ulv
